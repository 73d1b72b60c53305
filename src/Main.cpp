// The program entry of `setup`.

#include <wx/app.h>

#include "src/App.h"
#include "src/StartUp.h"

int main(int argc, char** argv) {
  // Every argument is either the silent switch or a mistake, and neither needs a window: they
  // are handled without starting the window system, so a silent installation runs without a
  // display.
  if (argc > 1) {
    switch (startup::ParseCommandLine(argc, argv)) {
      case startup::Mode::Silent: return startup::RunSilent();
      case startup::Mode::BadCommandLine: return startup::kExitFailure;
      case startup::Mode::Wizard: break;
    }
  }
  const int status = wxEntry(argc, argv);
  return startup::exitCode >= 0 ? startup::exitCode : status;
}
