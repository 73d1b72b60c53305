/*
 * Spawns a program with posix_spawn, with standard input from /dev/null and optionally standard
 * output too. It blocks until that one process ends and turns its wait status into a single exit
 * code.
 */
#include "platform/ProcessRunner.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {
namespace {

// Null-terminated pointer array for posix_spawn; it points into `texts`, which must stay alive
// through the spawn.
std::vector<char*> Pointers(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

Environment InheritEnvironment() {
  Environment environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  return environment;
}

int RunAndWait(const std::vector<std::string>& command, const Environment& environment, std::string& error,
               bool hideOutput) {
  if (command.empty()) {
    error = "nothing to run";
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (hideOutput) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> arguments = Pointers(command);
  std::vector<char*> variables = Pointers(environment);
  pid_t child = 0;
  // With no spawn attributes, the child keeps this process's signal mask and process group.
  const int started = posix_spawn(&child, command[0].c_str(), &actions, nullptr, arguments.data(), variables.data());
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) {
    error = "cannot start " + command[0] + ": " + std::strerror(started);
    return -1;
  }
  int status = 0;
  // A blocking wait, retried on EINTR; any other failure returns -1 with the reason.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      error = "cannot wait for " + command[0] + ": " + std::strerror(errno);
      return -1;
    }
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Killed by a signal: 128 plus its number, so SIGTERM (15) gives 143.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace platform
