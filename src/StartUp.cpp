/*
 * Holds the decisions main makes before the toolkit's window system starts. It parses the
 * arguments, relaunches elevated when needed, recovers an interrupted installation, then runs the
 * silent install or leaves the rest to the wizard.
 */
#include "src/StartUp.h"

#include <cstdio>
#include <wx/cmdline.h>
#include <wx/msgout.h>

#include "platform/Elevation.h"
#include "platform/StopSignals.h"
#include "src/core/BundleArchive.h"
#include "src/core/Installation.h"

namespace startup {

Mode ParseCommandLine(int argc, char** argv) {
  static const wxCmdLineEntryDesc description[] = {
      {wxCMD_LINE_SWITCH, "s", "silent", "disables the GUI", wxCMD_LINE_VAL_NONE, wxCMD_LINE_PARAM_OPTIONAL},
      {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
  };
  // The usage text goes to standard error; the toolkit's own output is back in place after.
  wxMessageOutput* const toolkitOutput = wxMessageOutput::Set(new wxMessageOutputStderr);
  wxCmdLineParser parser(argc, argv);
  parser.SetDesc(description);
  parser.SetSwitchChars("-");
  // Any result other than 0 counts as a bad command line, including a request for help.
  const bool parsed = parser.Parse(true) == 0;
  // Set returns the stderr output installed above, so deleting it frees that object while the
  // earlier one goes back in place.
  delete wxMessageOutput::Set(toolkitOutput);
  if (!parsed) return Mode::BadCommandLine;
  return parser.Found("s") ? Mode::Silent : Mode::Wizard;
}

int RelaunchOnce(std::string& error) {
  // An instance that is already a relaunch and still lacks rights stops here, so the program never
  // relaunches itself in a loop.
  if (platform::WasRelaunched()) {
    error = "The installer could not get administrator rights. Please start it as an administrator.";
    return kExitFailure;
  }
  const int status = platform::RelaunchElevated(platform::ExecutablePath(), error);
  // A negative status means the relaunch could not be started at all.
  return status < 0 ? kExitFailure : status;
}

void RecoverInterruptedInstallation() {
  const installer::InstallResult result = installer::RecoverInterruptedInstallation(BundleArchiveBytes());
  if (!result.ok) std::fprintf(stderr, "setup: %s\n", result.error.c_str());
}

int RunSilent() {
  const installer::InstallResult result = installer::InstallBundle(BundleArchiveBytes());
  if (!result.ok) std::fprintf(stderr, "setup: %s\n", result.error.c_str());
  // A stop signal ends the process by that same signal rather than returning a status.
  if (result.stopSignal != 0) platform::EndBySignal(result.stopSignal);
  return result.ok ? kExitSuccess : kExitFailure;
}

}  // namespace startup
