#pragma once
// An exclusive lock on a folder itself (no lock file beside it), held until destruction; it
// goes with the process, however that ends.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class FolderLock {
 public:
  // Takes the lock without waiting. nullopt when another holder has it (`busy` true) or the
  // folder cannot be opened (`error` set).
  static std::optional<FolderLock> TryTake(const std::filesystem::path& folder, bool& busy, std::string& error);
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&&) = delete;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace platform
