#pragma once
// The installer's start-up decisions, shared by the windowed and the windowless start.

#include <string>

class wxCmdLineParser;

namespace startup {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;

// The one switch: -s or --silent, "-" as the only switch character.
void DescribeCommandLine(wxCmdLineParser& parser);

enum class Mode { Wizard, Silent, BadCommandLine };

// Parses the arguments without starting the toolkit's window system; a bad command line
// prints the usage text to standard error.
Mode ParseCommandLine(int argc, char** argv);

// Relaunches the program with administrator rights, once: an instance that is itself a
// relaunch stops with `error` set instead. Returns the exit status to end with.
int RelaunchOnce(std::string& error);

// The silent installation, elevated: installs and reports any error on standard error.
// Returns the exit status.
int RunSilent();

}  // namespace startup
