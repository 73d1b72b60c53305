#pragma once
// Starting a program and waiting for it: the elevated relaunch and the installer's batches.

#include <string>
#include <vector>

namespace platform {

// An environment as "NAME=value" entries.
using Environment = std::vector<std::string>;

// The current process's environment, unchanged.
Environment InheritEnvironment();

struct ChildOptions {
  // The program and everything it starts form a process group of their own, which is waited
  // for as a whole (orphans included) and, once a stop signal is noted (StopSignals), told to
  // stop with SIGTERM, then SIGKILL after a grace period.
  bool ownGroup = false;
  bool hideOutput = false;     // standard output goes to /dev/null
  bool collectErrors = false;  // standard error is kept in `errorOutput`
};

struct ChildResult {
  int status = -1;          // exit status, 128 + signal for a killed program, -1 if it did not start
  std::string error;        // why it did not start
  std::string errorOutput;  // what it wrote to standard error, when collected (the first 16 KiB)
};

// Runs `command` (an absolute program path and its arguments, no shell) with `environment`
// and standard input from /dev/null, and waits for it.
ChildResult RunAndWait(const std::vector<std::string>& command, const Environment& environment,
                       const ChildOptions& options = {});

}  // namespace platform
