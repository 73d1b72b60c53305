/*
 * Checks that a folder's resolved path cannot be altered by other users, and creates a private
 * temporary folder under such a parent. Files are written by exclusive creation and then checked
 * byte for byte through FileHolds. PrivateFolder removes its folder tree when destroyed.
 */
#include "platform/PrivateFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t kReadBackChunkBytes = 1 << 16;

std::string Describe(const std::filesystem::path& path, const char* what) {
  std::string text(1, '"');
  text += path.string();
  text += "\" ";
  text += what;
  return text;
}

// 0, or the errno of the write that failed.
int WriteAll(int fd, std::span<const unsigned char> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    // A write of zero bytes is treated as EIO, so the loop cannot spin forever.
    if (written == 0) return EIO;
    done += static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace

bool FileHolds(const std::filesystem::path& file, std::span<const unsigned char> bytes) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<unsigned char> chunk(kReadBackChunkBytes);
  std::size_t offset = 0;
  bool same = true;
  // A file longer than `bytes` fails once a chunk runs past the end of `bytes`. A shorter one
  // fails at end of file with offset still short, and a read error fails too. For an empty file
  // and empty bytes, the first read returns 0 with offset 0, so the result is true.
  while (same) {
    const ssize_t got = ::read(fd, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      same = got == 0 && offset == bytes.size();
      break;
    }
    const auto length = static_cast<std::size_t>(got);
    same = offset + length <= bytes.size() && std::memcmp(chunk.data(), bytes.data() + offset, length) == 0;
    offset += length;
  }
  ::close(fd);
  return same;
}

bool IsTrustedFolder(const std::filesystem::path& folder, std::string& why) {
  std::error_code failure;
  const std::filesystem::path resolved = std::filesystem::canonical(folder, failure);
  if (failure) {
    why = Describe(folder, "cannot be reached: ") + failure.message();
    return false;
  }
  std::filesystem::path step;
  // Every prefix of the resolved path is checked from the root down; for /tmp/x that is /, /tmp
  // and /tmp/x. Each must be a folder owned by root or the effective user. Group or world write
  // access passes only with the sticky bit, as on a mode 1777 /tmp.
  for (const auto& part : resolved) {
    step /= part;
    struct stat info {};
    if (::stat(step.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      why = Describe(step, "is not a folder");
      return false;
    }
    if (info.st_uid != 0 && info.st_uid != ::geteuid()) {
      why = Describe(step, "belongs to another user");
      return false;
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0) {
      why = Describe(step, "can be changed by other users");
      return false;
    }
  }
  return true;
}

std::optional<PrivateFolder> PrivateFolder::Create(const std::filesystem::path& parent, std::string& error) {
  if (!IsTrustedFolder(parent, error)) {
    error = "The temporary folder \"" + parent.string() + "\" is not safe to use: " + error + ".";
    return std::nullopt;
  }
  std::string pattern = (std::filesystem::canonical(parent) / "hallmere-setup-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place and creates the folder with mode 0700.
  if (::mkdtemp(pattern.data()) == nullptr) {
    error = "Cannot create a folder in \"" + parent.string() + "\": " + std::strerror(errno) + ".";
    return std::nullopt;
  }
  return PrivateFolder(pattern);
}

PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

PrivateFolder::~PrivateFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  // Removal errors are ignored; a moved-from object has an empty path and removes nothing.
  std::filesystem::remove_all(path_, ignored);
}

bool WriteNewFile(const std::filesystem::path& file, std::span<const unsigned char> bytes, mode_t mode,
                  std::string& error) {
  // O_EXCL fails if the name already exists and O_NOFOLLOW refuses a final symbolic link, so
  // nothing existing is written through.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) {
    error = "Cannot create \"" + file.string() + "\": " + std::strerror(errno) + ".";
    return false;
  }
  int failure = WriteAll(fd, bytes);
  // open applies the umask to `mode`, so fchmod sets the exact mode afterwards.
  if (failure == 0 && ::fchmod(fd, mode) != 0) failure = errno;
  // The first failure wins, and close is still called after a failed write or fchmod.
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure != 0) {
    error = "Cannot write \"" + file.string() + "\": " + std::strerror(failure) + ".";
    return false;
  }
  if (!FileHolds(file, bytes)) {
    error = "Cannot write \"" + file.string() + "\": the file does not read back as written.";
    return false;
  }
  return true;
}

}  // namespace platform
