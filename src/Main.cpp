// The program entry of `setup`.

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <wx/app.h>

#include "platform/Elevation.h"
#include "platform/SystemRoot.h"
#include "src/App.h"
#include "src/StartUp.h"

int main(int argc, char** argv) {
  // The one place of the umask: what the installer makes, itself or through tar, is readable
  // by every user's host and writable by its owner alone, whatever umask the caller has.
  ::umask(022);
  // The command line, the root folder and the administrator check come before the window
  // system starts, so that a silent installation and the relaunch need no display.
  const startup::Mode mode = startup::ParseCommandLine(argc, argv);
  if (mode == startup::Mode::BadCommandLine) return startup::kExitFailure;
  if (const std::string problem = platform::RootFolderProblem(); !problem.empty()) {
    std::fprintf(stderr, "setup: %s\n", problem.c_str());
    return startup::kExitFailure;
  }
  if (!platform::IsElevated()) {
    std::string error;
    const int status = startup::RelaunchOnce(error);
    if (!error.empty()) std::fprintf(stderr, "setup: %s\n", error.c_str());
    return status;
  }
  startup::RecoverInterruptedInstallation();
  if (mode == startup::Mode::Silent) return startup::RunSilent();
  // No arguments are left for the toolkit: the wizard's command line is empty.
  return wxEntry(argc, argv);
}
