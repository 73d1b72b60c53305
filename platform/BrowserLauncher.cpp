/*
 * Opens a URL with xdg-open, and under root hands it to the user who ran pkexec or sudo.
 * BrowserUser picks that user's ids from the environment. Prepare gathers argv, the environment
 * with HOME, USER and LOGNAME replaced, and the user's groups before any fork. StartBrowser forks
 * twice; the grandchild drops to the user and runs the opener. Any errno from the grandchild comes
 * back through a close-on-exec pipe, whose end of file means the exec succeeded.
 */
#include "platform/BrowserLauncher.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <map>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform {
namespace {

std::optional<unsigned long> Number(const char* text) {
  // Null, empty, signed or partly numeric text such as "12a" gives nothing, and so do values too
  // large for unsigned long.
  if (text == nullptr || text[0] == '\0') return std::nullopt;
  unsigned long value = 0;
  const char* end = text + std::strlen(text);
  const auto [stop, failure] = std::from_chars(text, end, value);
  if (failure != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<gid_t> GroupFromUserDatabase(uid_t uid) {
  const passwd* entry = ::getpwuid(uid);
  if (entry == nullptr) return std::nullopt;
  return entry->pw_gid;
}

// Everything the started program needs, looked up before forking: after a fork in a process
// with threads only async-signal-safe calls are allowed.
struct Launch {
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  std::optional<UserIds> user;
  std::vector<gid_t> groups;
};

Launch Prepare(const std::string& opener, const std::string& url, const std::optional<UserIds>& user) {
  // argv is only the opener and the URL; execve runs the opener by its full path without a PATH
  // search.
  Launch launch{{opener, url}, {}, user, {}};
  const passwd* entry = user ? ::getpwuid(user->uid) : nullptr;
  std::map<std::string, std::string> replaced;
  if (entry != nullptr) {
    replaced = {{"HOME", entry->pw_dir}, {"USER", entry->pw_name}, {"LOGNAME", entry->pw_name}};
    // When the buffer is too small, getgrouplist returns -1 and stores the needed size in count;
    // the loop grows the buffer to that size and tries again.
    int count = 32;
    launch.groups.resize(static_cast<std::size_t>(count));
    while (::getgrouplist(entry->pw_name, user->gid, launch.groups.data(), &count) < 0)
      launch.groups.resize(static_cast<std::size_t>(count));
    launch.groups.resize(static_cast<std::size_t>(count));
  }
  // A variable's name is the text up to its first '='. With no passwd entry nothing is replaced,
  // and the group list stays empty.
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string text = *variable;
    if (!replaced.contains(text.substr(0, text.find('=')))) launch.environment.push_back(text);
  }
  for (const auto& [name, value] : replaced) launch.environment.push_back(name + "=" + value);
  return launch;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  // The pointers reach into `texts`, which must outlive them unchanged; the final null ends the
  // list as execve expects.
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// In the grandchild: become the user for good, then run the opener. Any failure is sent back
// through `report` as its errno; a successful exec closes `report` silently.
[[noreturn]] void ExecAsUser(char* const* arguments, char* const* environment, const std::optional<UserIds>& user,
                             const std::vector<gid_t>& groups, int report) {
  if (user) {
    // The groups and gid need root, so they are set before the uid. The final uid checks catch a
    // drop that left root in place.
    const bool dropped = ::setgroups(groups.size(), groups.data()) == 0 && ::setgid(user->gid) == 0 &&
                         ::setuid(user->uid) == 0 && ::getuid() != 0 && ::geteuid() != 0;
    if (!dropped) {
      // When only the uid check failed, errno may still be 0, so EPERM is reported.
      const int failure = errno != 0 ? errno : EPERM;
      [[maybe_unused]] const ssize_t sent = ::write(report, &failure, sizeof failure);
      ::_exit(127);
    }
  }
  ::execve(arguments[0], arguments, environment);
  // execve returns only on failure.
  const int failure = errno;
  [[maybe_unused]] const ssize_t sent = ::write(report, &failure, sizeof failure);
  ::_exit(127);
}

}  // namespace

bool BrowserUser(uid_t effectiveUid, const std::function<const char*(const char*)>& environment,
                 const std::function<std::optional<gid_t>(uid_t)>& primaryGroup, std::optional<UserIds>& user) {
  user.reset();
  // Not root: the opener runs as the current user, so no user is set.
  if (effectiveUid != 0) return true;
  std::optional<unsigned long> uid = Number(environment("PKEXEC_UID"));
  std::optional<unsigned long> gid;
  if (!uid) {
    uid = Number(environment("SUDO_UID"));
    gid = Number(environment("SUDO_GID"));
  }
  // pkexec's uid wins over sudo's, and SUDO_GID counts only together with SUDO_UID. A uid of 0 is
  // refused.
  if (!uid || *uid == 0) return false;
  // Without a gid (the pkexec case) the primary group comes from the user database.
  if (!gid) {
    const std::optional<gid_t> group = primaryGroup(static_cast<uid_t>(*uid));
    if (!group) return false;
    gid = *group;
  }
  user = UserIds{static_cast<uid_t>(*uid), static_cast<gid_t>(*gid)};
  return true;
}

bool StartBrowser(const std::string& opener, const std::string& url, const std::optional<UserIds>& user) {
  Launch launch = Prepare(opener, url, user);
  std::vector<char*> arguments = Pointers(launch.arguments);
  std::vector<char*> environment = Pointers(launch.environment);
  int report[2];
  // O_CLOEXEC makes a successful execve close the write end, which the read below sees as end of
  // file.
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  // Two forks, so that the browser is not left as our zombie and we never wait for it; the
  // pipe tells whether the grandchild got as far as running the opener.
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  if (child == 0) {
    ::close(report[0]);
    const pid_t grandchild = ::fork();
    if (grandchild == 0) ExecAsUser(arguments.data(), environment.data(), launch.user, launch.groups, report[1]);
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int failure = 0;
  ssize_t got = 0;
  do {
    // This blocks until the grandchild either execs, giving 0, or writes its errno.
    got = ::read(report[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  // Fails if the child could not fork or if any errno came back.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

bool OpenUrlAsInvokingUser(const std::string& url) {
  std::optional<UserIds> user;
  if (!BrowserUser(::geteuid(), [](const char* name) { return std::getenv(name); }, GroupFromUserDatabase, user))
    return false;
  return StartBrowser("/usr/bin/xdg-open", url, user);
}

}  // namespace platform
