#pragma once
// Files that a root process writes and later runs or unpacks: a private folder of its own
// inside the temporary folder, and files created only when they do not exist yet.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>

namespace platform {

// True when no one but root and this user can change what the folder (and every folder on
// its resolved path) holds, except in folders with the sticky bit. Sets `why` otherwise.
bool IsTrustedFolder(const std::filesystem::path& folder, std::string& why);

// A folder with mode 0700 and an unpredictable name, removed with its contents on destruction.
class PrivateFolder {
 public:
  // Creates it inside `parent` (the temporary folder as the user named it), which must be
  // trusted; nullopt with `error` set otherwise.
  static std::optional<PrivateFolder> Create(const std::filesystem::path& parent, std::string& error);
  PrivateFolder(PrivateFolder&& other) noexcept;
  PrivateFolder& operator=(PrivateFolder&&) = delete;
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  ~PrivateFolder();

  const std::filesystem::path& path() const { return path_; }

 private:
  explicit PrivateFolder(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

// Creates a new file (never one that exists, never through a link) with `mode`, writes the
// bytes and reads them back. False with `error` set on any failure, with the system's reason.
bool WriteNewFile(const std::filesystem::path& file, std::span<const unsigned char> bytes, mode_t mode,
                  std::string& error);

// True when the file (not reached through a link) holds exactly these bytes.
bool FileHolds(const std::filesystem::path& file, std::span<const unsigned char> bytes);

}  // namespace platform
