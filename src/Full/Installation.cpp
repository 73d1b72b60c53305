/*
 * Puts the embedded bundle into the common VST 3 folder as a transaction. InstallBundle writes the
 * archive into a private temporary folder, moves any earlier installation aside through
 * PreviousInstallation, unpacks with tar, checks and tightens the unpacked tree, writes the
 * uninstaller and registers it with REG. Every step after PreviousInstallation is built either
 * commits at the end or returns or throws. In the second case the destructor of
 * PreviousInstallation removes the new folder and puts back both the earlier folder and the
 * uninstall key.
 */
#include "src/Full/Installation.h"

#include <climits>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/PrivateFiles.h"
#include "platform/RegistryStore.h"
#include "platform/SystemRoot.h"
#include "src/BatchLauncher.h"
#include "src/FileWriter.h"
#include "src/Full/InstallCommands.h"
#include "src/archive/Ustar.h"

namespace installer {
namespace {

namespace fs = std::filesystem;

// Write access for group or others, and the special bits: none of them belongs in a bundle.
constexpr mode_t kUnwantedModeBits = S_IWGRP | S_IWOTH | S_ISUID | S_ISGID | S_ISVTX;
// Owner can write, everyone can read the uninstaller.
constexpr mode_t kUninstallerMode = 0644;
// The archive copy is readable and writable by the owner only.
constexpr mode_t kArchiveMode = 0600;

// Moves an earlier installation aside and notes the uninstall key's values; unless the new
// installation is committed, destruction puts both back as they were.
class PreviousInstallation {
 public:
  // The key's values are read before anything changes, so the destructor has the state to put
  // back.
  PreviousInstallation(const fs::path& destination, const fs::path& store)
      : destination_(destination), store_(store),
        registryValues_(platform::registry::ReadKey(store, kUninstallKey)) {
    std::error_code failure;
    // symlink_status makes a dangling symlink count as present, so it is moved aside as well.
    if (!fs::exists(fs::symlink_status(destination, failure))) return;
    std::string pattern = (destination.parent_path() / ".Hallmere_2_NUVO.previous-XXXXXX").string();
    // mkdtemp makes an empty folder next to the destination, on the same file system, which rename
    // can then replace with the earlier installation.
    if (::mkdtemp(pattern.data()) == nullptr)
      throw fs::filesystem_error("cannot make room to keep the earlier installation", destination.parent_path(),
                                 std::error_code(errno, std::generic_category()));
    std::error_code moved;
    fs::rename(destination, pattern, moved);
    // The empty placeholder is removed again before reporting, so a failed move leaves nothing
    // behind.
    if (moved) {
      fs::remove(pattern, failure);
      throw fs::filesystem_error("cannot move the earlier installation aside", destination, moved);
    }
    aside_ = pattern;
  }
  PreviousInstallation(const PreviousInstallation&) = delete;
  PreviousInstallation& operator=(const PreviousInstallation&) = delete;

  // Until this is called, the destructor leaves the registry alone.
  void RegistryWillChange() { registryTouched_ = true; }

  // After a commit the earlier copy is deleted and the destructor does nothing.
  void Commit() {
    committed_ = true;
    std::error_code ignored;
    if (aside_) fs::remove_all(*aside_, ignored);
  }

  // The new folder is removed before the earlier one is renamed back, since the rename needs the
  // name to be free; errors are ignored because a destructor has no way to report them.
  ~PreviousInstallation() {
    if (committed_) return;
    std::error_code ignored;
    fs::remove_all(destination_, ignored);
    if (aside_) fs::rename(*aside_, destination_, ignored);
    std::string unused;
    if (registryTouched_) platform::registry::RestoreKey(store_, kUninstallKey, registryValues_, unused);
  }

 private:
  fs::path destination_;
  fs::path store_;
  std::optional<platform::registry::Values> registryValues_;
  std::optional<fs::path> aside_;
  bool registryTouched_ = false;
  bool committed_ = false;
};

// Every archive member is in place with its type and size; nothing else than folders and
// regular files was created; nothing is writable by group or others; as root, root owns it all.
bool CheckAndSecureTree(const fs::path& destination, std::span<const unsigned char> archive, std::string& error) {
  // First pass: each archive member must exist with the right kind and, for files, the exact size.
  // lstat is used, so a symlink in place of a member counts as wrong.
  for (const ustar::ListedMember& listed : ustar::ListMembers(archive)) {
    const ustar::Member& member = listed.member;
    // Member names start with "./", so the first two characters are dropped; "./" itself is the
    // destination.
    const fs::path path = member.name == "./" ? destination : destination / member.name.substr(2);
    struct stat info {};
    const bool present = ::lstat(path.c_str(), &info) == 0 &&
                         (member.isFolder ? S_ISDIR(info.st_mode)
                                          : S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) == member.size);
    if (!present) {
      error = "The bundle was not unpacked completely: \"" + path.string() + "\" is missing or wrong.";
      return false;
    }
  }
  std::vector<fs::path> entries{destination};
  // Second pass: every item found on disk, the destination included, not only the archive's
  // members. The iterator does not follow symlinks, so anything else than a folder or regular file
  // is refused.
  for (const auto& entry : fs::recursive_directory_iterator(destination)) entries.push_back(entry.path());
  const bool asRoot = ::geteuid() == 0;
  for (const fs::path& path : entries) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !(S_ISDIR(info.st_mode) || S_ISREG(info.st_mode))) {
      error = "Unexpected item in the unpacked bundle: \"" + path.string() + "\".";
      return false;
    }
    // As root, an item not owned by 0:0 is changed with lchown; otherwise ownership is not
    // checked. Unwanted bits are cleared only when set: a folder with 0775 becomes 0755.
    const bool secured = (!asRoot || ((info.st_uid == 0 && info.st_gid == 0) || ::lchown(path.c_str(), 0, 0) == 0)) &&
                         ((info.st_mode & kUnwantedModeBits) == 0 ||
                          ::chmod(path.c_str(), info.st_mode & 07777 & ~kUnwantedModeBits) == 0);
    if (!secured) {
      error = "Cannot set the owner and permissions of \"" + path.string() + "\".";
      return false;
    }
  }
  return true;
}

// Reads the key back after REG ran and requires each of the five values as REG_SZ with exactly the
// expected text.
bool UninstallKeyHoldsValues(const fs::path& store, const std::string& destination, const std::string& uninstaller) {
  const std::optional<platform::registry::Values> values = platform::registry::ReadKey(store, kUninstallKey);
  if (!values) return false;
  for (const UninstallValue& expected : UninstallValues(destination, uninstaller)) {
    const auto found = values->find(expected.name);
    if (found == values->end() || found->second != platform::registry::Value{"REG_SZ", expected.text}) return false;
  }
  return true;
}

class UmaskScope {
 public:
  // umask is process-wide; the previous mask comes back when the scope ends.
  explicit UmaskScope(mode_t mask) : previous_(::umask(mask)) {}
  ~UmaskScope() { ::umask(previous_); }
  UmaskScope(const UmaskScope&) = delete;
  UmaskScope& operator=(const UmaskScope&) = delete;

 private:
  mode_t previous_;
};

InstallResult Failure(std::string error) { return {false, std::move(error)}; }

// A negative status means the batch never ran; for example status 2 reads "... failed (exit status
// 2).".
std::string BatchFailure(const char* what, int status, const std::string& error) {
  if (status < 0) return std::string(what) + " could not be started: " + error;
  return std::string(what) + " failed (exit status " + std::to_string(status) + ").";
}

}  // namespace

// A function try block: any exception becomes a failed result, and locals such as the
// PreviousInstallation are destroyed, restoring the earlier state, before the handler runs.
InstallResult InstallBundle(std::span<const unsigned char> archive) try {
  // Folders made here must be readable by every user's host, whatever umask root has.
  const UmaskScope readableByAll(022);
  const fs::path vst3Folder = platform::CommonVst3Folder();
  const std::string destination = (vst3Folder / kBundleFolderName).string();
  const std::string uninstaller = (fs::path(destination) / kUninstallerFileName).string();
  const fs::path store = platform::RegistryStoreFile();
  if (!IsSafeInCommand(destination)) return Failure(UnsafePathMessage("destination folder", destination));
  // WriteBinaryFile takes a 32-bit length, so a larger archive cannot be written.
  if (archive.size() > INT32_MAX) return Failure("The stored bundle is too large.");

  // Everything that is run or unpacked comes from a private folder of our own.
  std::string error;
  std::optional<platform::PrivateFolder> temporary = platform::PrivateFolder::Create(fs::temp_directory_path(), error);
  if (!temporary) return Failure(error);
  // The temporary path is also placed in quoted commands, so it must pass the same test as the
  // destination.
  if (!IsSafeInCommand(temporary->path().string()))
    return Failure(UnsafePathMessage("temporary folder", temporary->path().string()));
  const std::string archivePath = (temporary->path() / ArchiveFileName()).string();
  if (!WriteBinaryFile(archivePath, archive.data(), static_cast<std::int32_t>(archive.size()), kArchiveMode, error))
    return Failure(error);

  fs::create_directories(vst3Folder);
  // Built after the archive is written and before the destination is created, so the old folder is
  // out of the way and any failure from here on rolls back.
  PreviousInstallation previous(destination, store);
  fs::create_directories(destination);

  int status = RunElevatedBatch(temporary->path(), ExtractionCommand(archivePath, destination), error);
  if (status != 0) return Failure(BatchFailure("Unpacking the plug-in with tar", status, error));
  // tar's exit status alone is not trusted; the tree on disk is checked against the archive's
  // member list.
  if (!CheckAndSecureTree(destination, archive, error)) return Failure(error);

  const std::string uninstallText = UninstallerText(destination);
  if (!WriteBinaryFile(uninstaller, uninstallText.data(), static_cast<std::int32_t>(uninstallText.size()),
                       kUninstallerMode, error))
    return Failure(error);

  // Marked before REG runs, so even a partial write of the key is rolled back.
  previous.RegistryWillChange();
  status = RunElevatedBatch(temporary->path(), RegistryCommand(destination, uninstaller), error);
  if (status != 0) return Failure(BatchFailure("Registering the uninstaller with REG", status, error));
  // A zero exit status is not enough; the key must read back as expected.
  if (!UninstallKeyHoldsValues(store, destination, uninstaller))
    return Failure("The uninstaller could not be registered: the uninstall entry does not hold the expected values.");

  // Only here is the earlier installation discarded.
  previous.Commit();
  return {true, {}};
} catch (const std::exception& failure) {
  return Failure(std::string("The installation failed: ") + failure.what());
}

}  // namespace installer
