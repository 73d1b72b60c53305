#pragma once
// Starting a program and waiting for it.

#include <string>
#include <vector>

namespace platform {

// An environment as "NAME=value" entries.
using Environment = std::vector<std::string>;

// The current process's environment, unchanged.
Environment InheritEnvironment();

// Runs `command` (an absolute program path and its arguments, no shell) with `environment`,
// standard input from /dev/null (and standard output too when `hideOutput`), and waits. Returns the exit status (128 + signal for a
// killed program), or -1 with `error` set when it cannot start.
int RunAndWait(const std::vector<std::string>& command, const Environment& environment, std::string& error,
               bool hideOutput = false);

}  // namespace platform
