#include "src/StartUp.h"

#include <cstdio>
#include <wx/cmdline.h>
#include <wx/msgout.h>

#include "platform/Elevation.h"
#include "src/Full/BundleArchive.h"
#include "src/Full/Installation.h"

namespace startup {

void DescribeCommandLine(wxCmdLineParser& parser) {
  static const wxCmdLineEntryDesc description[] = {
      {wxCMD_LINE_SWITCH, "s", "silent", "disables the GUI", wxCMD_LINE_VAL_NONE, wxCMD_LINE_PARAM_OPTIONAL},
      {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
  };
  parser.SetDesc(description);
  parser.SetSwitchChars("-");
}

Mode ParseCommandLine(int argc, char** argv) {
  delete wxMessageOutput::Set(new wxMessageOutputStderr);
  wxCmdLineParser parser(argc, argv);
  DescribeCommandLine(parser);
  if (parser.Parse(true) != 0) return Mode::BadCommandLine;
  return parser.Found("s") ? Mode::Silent : Mode::Wizard;
}

int RelaunchOnce(std::string& error) {
  if (platform::WasRelaunched()) {
    error = "The installer could not get administrator rights. Please start it as an administrator.";
    return kExitFailure;
  }
  const int status = platform::RelaunchElevated(platform::ExecutablePath(), error);
  return status < 0 ? kExitFailure : status;
}

int RunSilent() {
  const installer::InstallResult result = installer::InstallBundle(BundleArchiveBytes());
  if (!result.ok) {
    std::fprintf(stderr, "setup: %s\n", result.error.c_str());
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace startup
