#pragma once
// The installer's start-up decisions, made before the toolkit's window system starts, so that
// the silent installation and the relaunch need no display.

#include <string>

namespace startup {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;

enum class Mode { Wizard, Silent, BadCommandLine };

// The program's one parse of its arguments: -s or --silent, "-" as the only switch character.
// A bad command line prints the usage text to standard error.
Mode ParseCommandLine(int argc, char** argv);

// Relaunches the program with administrator rights, once: an instance that is itself a
// relaunch stops with `error` set instead. Returns the exit status to end with.
int RelaunchOnce(std::string& error);

// Puts back what an installation ended by SIGKILL or a power loss left aside; problems go to
// standard error and do not stop the start.
void RecoverInterruptedInstallation();

// The silent installation, elevated: installs and reports any error on standard error.
// Returns the exit status; a stop signal ends the process by that signal instead.
int RunSilent();

}  // namespace startup
