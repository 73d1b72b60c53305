// The program entry of `setup`.

#include <cstdio>
#include <string>
#include <wx/app.h>

#include "platform/Elevation.h"
#include "src/App.h"
#include "src/StartUp.h"

int main(int argc, char** argv) {
  // The command line and the administrator check come before the window system starts, so
  // that a silent installation and the relaunch need no display.
  const startup::Mode mode = argc > 1 ? startup::ParseCommandLine(argc, argv) : startup::Mode::Wizard;
  if (mode == startup::Mode::BadCommandLine) return startup::kExitFailure;
  if (!platform::IsElevated()) {
    std::string error;
    const int status = startup::RelaunchOnce(error);
    if (!error.empty()) std::fprintf(stderr, "setup: %s\n", error.c_str());
    return status;
  }
  if (mode == startup::Mode::Silent) return startup::RunSilent();
  return wxEntry(argc, argv);
}
