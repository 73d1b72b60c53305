/*
 * Keeps the earlier installation while a new one is made. The constructor notes the uninstall
 * key's values, then moves the existing destination into a fresh mkdtemp folder beside it. Unless
 * Commit is called, the destructor removes the new destination, renames the kept folder back and
 * restores the key if it was marked as touched. RecoverStrandedInstallation finds such kept
 * folders left by runs that could not clean up. For each one it decides whether the new
 * destination or the kept folder survives.
 */
#include "src/core/PreviousInstallation.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/PrivateFiles.h"
#include "src/core/InstallCommands.h"
#include "src/core/UnpackedBundle.h"

namespace installer {
namespace {

namespace fs = std::filesystem;

// mkdtemp requires the template to end in exactly six X characters, which it replaces.
constexpr std::size_t kRandomCharacters = 6;

bool IsComplete(const fs::path& destination, std::span<const unsigned char> archive) {
  std::string unused;
  const std::string uninstaller = UninstallerText(destination.string());
  return HoldsBundle(destination, archive, unused) &&
         platform::FileHolds(destination / kUninstallerFileName,
                             {reinterpret_cast<const unsigned char*>(uninstaller.data()), uninstaller.size()});
}

// Folders of ours beside the destination: the name pattern, a real folder, our owner.
std::vector<fs::path> FoldersLeftAside(const fs::path& destination, std::error_code& failure) {
  // lstat keeps a symlink with the right name from counting as a folder, and only folders owned by
  // the effective user are taken. Sorting fixes the order in which several are handled.
  std::vector<fs::path> found;
  const std::string prefix = kAsideFolderPrefix;
  for (const auto& entry : fs::directory_iterator(destination.parent_path(), failure)) {
    const std::string name = entry.path().filename().string();
    struct stat info {};
    if (name.size() == prefix.size() + kRandomCharacters && name.starts_with(prefix) &&
        ::lstat(entry.path().c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid())
      found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

PreviousInstallation::PreviousInstallation(const fs::path& destination, const fs::path& store)
    : destination_(destination), store_(store), registryValues_(platform::registry::ReadKey(store, kUninstallKey)) {
  std::error_code failure;
  // symlink_status makes a symlink at the destination count as present. It is then moved itself,
  // not followed. When nothing is there, aside_ stays empty.
  if (!fs::exists(fs::symlink_status(destination, failure))) return;
  std::string pattern = (destination.parent_path() / (kAsideFolderPrefix + std::string(kRandomCharacters, 'X'))).string();
  // The empty folder made here is replaced by the rename below, since rename may move a directory
  // onto an empty one. A run killed in between leaves the empty folder that recovery removes.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw fs::filesystem_error("cannot make room to keep the earlier installation", destination.parent_path(),
                               std::error_code(errno, std::generic_category()));
  std::error_code moved;
  fs::rename(destination, pattern, moved);
  if (moved) {
    // The throw means the object never exists, so no destructor tries to restore from the removed
    // folder.
    fs::remove(pattern, failure);
    throw fs::filesystem_error("cannot move the earlier installation aside", destination, moved);
  }
  aside_ = pattern;
}

void PreviousInstallation::Commit() {
  committed_ = true;
  std::error_code ignored;
  if (aside_) fs::remove_all(*aside_, ignored);
}

// The destination is removed first so that the rename has a free target. Without aside_, no
// destination existed before, so removing it restores that state.
PreviousInstallation::~PreviousInstallation() {
  if (committed_) return;
  std::error_code ignored;
  fs::remove_all(destination_, ignored);
  if (aside_) fs::rename(*aside_, destination_, ignored);
  std::string unused;
  if (registryTouched_) platform::registry::RestoreKey(store_, kUninstallKey, registryValues_, unused);
}

bool RecoverStrandedInstallation(const fs::path& destination, std::span<const unsigned char> archive,
                                 std::string& error) {
  std::error_code failure;
  const std::vector<fs::path> aside = FoldersLeftAside(destination, failure);
  if (failure && failure != std::errc::no_such_file_or_directory) {
    error = "Cannot look for an earlier installation in \"" + destination.parent_path().string() +
            "\": " + failure.message() + ".";
    return false;
  }
  for (const fs::path& earlier : aside) {
    // An empty one was made just before an earlier installation was to be moved into it.
    const bool keepNew = IsComplete(destination, archive) || fs::is_empty(earlier, failure);
    // Example: a run killed after tar but before the uninstaller was written leaves IsComplete
    // false. The half-made destination is then removed and the kept folder renamed back. is_empty
    // is evaluated only when IsComplete is false.
    if (!failure && keepNew) {
      fs::remove_all(earlier, failure);
    } else if (!failure) {
      fs::remove_all(destination, failure);
      if (!failure) fs::rename(earlier, destination, failure);
    }
    if (failure) {
      error = "Cannot put back the earlier installation kept in \"" + earlier.string() + "\": " + failure.message() +
              ".";
      return false;
    }
  }
  return true;
}

}  // namespace installer
