#pragma once
// Opening a web page from the elevated installer: the browser runs as the user who started
// the installer, never as root.

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

namespace platform {

struct UserIds {
  uid_t uid = 0;
  gid_t gid = 0;
  bool operator==(const UserIds&) const = default;
};

// Who the browser runs as. Not root: nullopt, meaning "as this process". Root: the invoking
// user that pkexec (PKEXEC_UID) or sudo (SUDO_UID, SUDO_GID) recorded, with the group from
// the user database when sudo's is missing; nullopt in `user` and false when none is known or
// it is root itself, so that the browser is not started at all.
bool BrowserUser(uid_t effectiveUid, const std::function<const char*(const char*)>& environment,
                 const std::function<std::optional<gid_t>(uid_t)>& primaryGroup, std::optional<UserIds>& user);

// Starts the opener program with the address as its argument, as `user` (nullopt: as this
// process), without waiting for it to end. False when it could not be started: no such user
// switch, no such program.
bool StartBrowser(const std::string& opener, const std::string& url, const std::optional<UserIds>& user);

// Starts xdg-open for the address as BrowserUser says. False when there is no one to start it
// as, or it could not be started.
bool OpenUrlAsInvokingUser(const std::string& url);

}  // namespace platform
