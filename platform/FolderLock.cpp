/*
 * Holds an exclusive flock on an open descriptor of the folder for as long as the object lives;
 * closing that descriptor releases the lock.
 */
#include "platform/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

std::optional<FolderLock> FolderLock::TryTake(const std::filesystem::path& folder, bool& busy, std::string& error) {
  busy = false;
  // Close-on-exec: a batch left running must not keep holding the lock.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = "Cannot open \"" + folder.string() + "\": " + std::strerror(errno) + ".";
    return std::nullopt;
  }
  // Non-blocking: EWOULDBLOCK means another holder has the lock, EINTR retries, and any other
  // errno is an error.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    busy = errno == EWOULDBLOCK;
    if (!busy) error = "Cannot lock \"" + folder.string() + "\": " + std::strerror(errno) + ".";
    ::close(fd);
    return std::nullopt;
  }
  return FolderLock(fd);
}

// The moved-from object gets -1, so only one destructor closes the descriptor.
FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
