#include "platform/BrowserLauncher.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

std::optional<unsigned long> Number(const char* text) {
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

// In the child: become the user for good, then run the browser opener.
[[noreturn]] void ExecAsUser(const std::optional<UserIds>& user, const std::string& url) {
  if (user) {
    const passwd* entry = ::getpwuid(user->uid);
    const bool dropped = (entry == nullptr ? ::setgroups(0, nullptr) : ::initgroups(entry->pw_name, user->gid)) == 0 &&
                         ::setgid(user->gid) == 0 && ::setuid(user->uid) == 0 && ::getuid() != 0 &&
                         ::geteuid() != 0;
    if (!dropped) ::_exit(127);
    if (entry != nullptr) {
      ::setenv("HOME", entry->pw_dir, 1);
      ::setenv("USER", entry->pw_name, 1);
      ::setenv("LOGNAME", entry->pw_name, 1);
    }
  }
  ::execl("/usr/bin/xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
  ::_exit(127);
}

}  // namespace

bool BrowserUser(uid_t effectiveUid, const std::function<const char*(const char*)>& environment,
                 const std::function<std::optional<gid_t>(uid_t)>& primaryGroup, std::optional<UserIds>& user) {
  user.reset();
  if (effectiveUid != 0) return true;
  std::optional<unsigned long> uid = Number(environment("PKEXEC_UID"));
  std::optional<unsigned long> gid;
  if (!uid) {
    uid = Number(environment("SUDO_UID"));
    gid = Number(environment("SUDO_GID"));
  }
  if (!uid || *uid == 0) return false;
  if (!gid) {
    const std::optional<gid_t> group = primaryGroup(static_cast<uid_t>(*uid));
    if (!group) return false;
    gid = *group;
  }
  user = UserIds{static_cast<uid_t>(*uid), static_cast<gid_t>(*gid)};
  return true;
}

bool OpenUrlAsInvokingUser(const std::string& url) {
  std::optional<UserIds> user;
  if (!BrowserUser(::geteuid(), [](const char* name) { return std::getenv(name); }, GroupFromUserDatabase, user))
    return false;
  // Two forks, so that the browser is not left as our zombie and we never wait for it.
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    if (::fork() == 0) ExecAsUser(user, url);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform
