/*
 * Runs a program through posix_spawn and polls until it has ended, and with ownGroup every process
 * in its new process group too, keeping the first process's exit status. While waiting it drains
 * an optional standard-error pipe into a capped buffer and watches StopSignals. Once a stop is
 * noted, the group gets SIGTERM, then SIGKILL after the grace period. OrphanAdoption makes this
 * process a subreaper for the call, so descendants orphaned inside the batch are reparented here
 * and can still be reaped by the group wait.
 */
#include "platform/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/StopSignals.h"

extern char** environ;

namespace platform {
namespace {

// Collected standard error is capped at 16 KiB. Bytes beyond the cap are still read, so the child
// never blocks on a full pipe, but they are dropped.
constexpr std::size_t kErrorOutputLimit = 16 * 1024;
// Each poll waits at most 20 ms, so waitpid and the grace deadline are rechecked that often even
// when there is nothing to read.
constexpr int kPollMilliseconds = 20;
constexpr auto kStopGrace = std::chrono::seconds(3);

// Builds the null-terminated pointer array posix_spawn needs. The pointers refer into `texts`,
// which must outlive the spawn and stay unchanged.
std::vector<char*> Pointers(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Reads what is there without blocking; false once the pipe is closed at the other end.
bool ReadAvailable(int fd, std::string& into) {
  char buffer[4096];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      // room is what is left under the cap. With 16,000 bytes kept it is 384; at or past the cap
      // it is 0, so the chunk is read and discarded.
      const std::size_t room = kErrorOutputLimit - std::min(into.size(), kErrorOutputLimit);
      into.append(buffer, std::min(room, static_cast<std::size_t>(got)));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    // got == 0 is end of file (every writer has closed) and returns false. A negative result here,
    // such as EAGAIN on the non-blocking descriptor, returns true.
    return got < 0;  // EAGAIN: open, nothing more for now
  }
}

// While set, processes orphaned by the batch become our children, so that the whole group can
// be waited for; init would otherwise take them and their end could not be seen.
class OrphanAdoption {
 public:
  explicit OrphanAdoption(bool wanted) {
    int current = 0;
    // Adoption is switched on only when asked and when this process is not already a subreaper.
    // The destructor switches it off only in that case, so an outer setting is left alone.
    active_ = wanted && ::prctl(PR_GET_CHILD_SUBREAPER, &current) == 0 && current == 0 &&
              ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
  }
  ~OrphanAdoption() {
    if (active_) ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  }
  OrphanAdoption(const OrphanAdoption&) = delete;
  OrphanAdoption& operator=(const OrphanAdoption&) = delete;

 private:
  bool active_ = false;
};

int StatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  // A signal death maps to 128 plus the signal number, so SIGKILL (9) gives 137.
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return -1;
}

}  // namespace

Environment InheritEnvironment() {
  Environment environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  return environment;
}

ChildResult RunAndWait(const std::vector<std::string>& command, const Environment& environment,
                       const ChildOptions& options) {
  ChildResult result;
  if (command.empty()) {
    result.error = "nothing to run";
    return result;
  }
  int errors[2] = {-1, -1};
  // Close-on-exec keeps the pipe's own descriptors out of the child; the dup2 below gives the
  // child the write end as fd 2 only.
  if (options.collectErrors && ::pipe2(errors, O_CLOEXEC) != 0) {
    result.error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (options.hideOutput) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (options.collectErrors) posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t noSignals;
  sigemptyset(&noSignals);
  // The child starts with an empty signal mask instead of inheriting this thread's.
  posix_spawnattr_setsigmask(&attributes, &noSignals);
  short flags = POSIX_SPAWN_SETSIGMASK;
  if (options.ownGroup) {
    flags |= POSIX_SPAWN_SETPGROUP;
    // Process group 0 makes the child the leader of a new group whose id is its own pid.
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  posix_spawnattr_setflags(&attributes, flags);

  // Adoption must be on before the spawn, so that no orphan of the batch escapes it; it ends when
  // the function returns.
  const OrphanAdoption adoption(options.ownGroup);
  std::vector<char*> arguments = Pointers(command);
  std::vector<char*> variables = Pointers(environment);
  pid_t child = 0;
  const int started =
      posix_spawn(&child, command[0].c_str(), &actions, &attributes, arguments.data(), variables.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent's copy of the write end is closed, so the pipe reports end of file once every
  // process holding it has ended.
  if (errors[1] >= 0) ::close(errors[1]);
  if (started != 0) {
    if (errors[0] >= 0) ::close(errors[0]);
    result.error = "cannot start " + command[0] + ": " + std::strerror(started);
    return result;
  }
  // Non-blocking, so ReadAvailable returns when the pipe is empty instead of stalling the wait
  // loop.
  if (errors[0] >= 0) ::fcntl(errors[0], F_SETFL, O_NONBLOCK);

  // The group's id is the first process's id; it lasts while any member does.
  const pid_t members = options.ownGroup ? -child : child;
  bool stopping = false;
  bool killed = false;
  std::chrono::steady_clock::time_point stopStarted;
  while (true) {
    int waitStatus = 0;
    // With WNOHANG, 0 means members are still running. A positive pid means one was reaped, and
    // the loop reaps again before sleeping.
    const pid_t ended = ::waitpid(members, &waitStatus, WNOHANG);
    if (ended == child) result.status = StatusOf(waitStatus);
    if (ended > 0) continue;
    if (ended < 0 && errno == EINTR) continue;
    if (ended < 0) break;  // every member has ended and been waited for

    if (!stopping && StopSignals::Received() != 0) {
      ::kill(members, SIGTERM);
      stopping = true;
      stopStarted = std::chrono::steady_clock::now();
    } else if (stopping && !killed && std::chrono::steady_clock::now() - stopStarted > kStopGrace) {
      ::kill(members, SIGKILL);
      killed = true;
    }
    // Once stopping, the wake descriptor's slot becomes -1, which poll ignores, as it does a
    // closed pipe's -1.
    pollfd watched[2] = {{errors[0], POLLIN, 0}, {stopping ? -1 : StopSignals::WakeDescriptor(), POLLIN, 0}};
    ::poll(watched, 2, kPollMilliseconds);
    // A closed pipe is dropped from the poll set by setting its descriptor to -1.
    if (errors[0] >= 0 && watched[0].revents != 0 && !ReadAvailable(errors[0], result.errorOutput)) {
      ::close(errors[0]);
      errors[0] = -1;
    }
  }
  // waitpid has failed with something other than EINTR; whatever is still in the pipe is read once
  // more before closing.
  if (errors[0] >= 0) {
    ReadAvailable(errors[0], result.errorOutput);
    ::close(errors[0]);
  }
  return result;
}

}  // namespace platform
