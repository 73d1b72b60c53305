#pragma once
// The earlier installation while a new one is made: moved aside beside the destination and
// put back unless the new one is committed; and what an installation that could not clean up
// after itself (SIGKILL, power loss) left aside.

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/RegistryStore.h"

namespace installer {

// The earlier installation is kept in a folder of this name and six random characters, beside
// the destination.
inline constexpr const char* kAsideFolderPrefix = ".Hallmere_2_NUVO.previous-";

class PreviousInstallation {
 public:
  // Moves an earlier installation aside, if there is one, and notes the uninstall key's
  // values. Throws std::filesystem::filesystem_error when it cannot be moved.
  PreviousInstallation(const std::filesystem::path& destination, const std::filesystem::path& store);
  PreviousInstallation(const PreviousInstallation&) = delete;
  PreviousInstallation& operator=(const PreviousInstallation&) = delete;
  // Unless committed: removes what the new installation made, puts the earlier one back and,
  // when the registry may have changed, the key's values too.
  ~PreviousInstallation();

  void RegistryWillChange() { registryTouched_ = true; }

  // The new installation is complete: the earlier one goes.
  void Commit();

 private:
  std::filesystem::path destination_;
  std::filesystem::path store_;
  std::optional<platform::registry::Values> registryValues_;
  std::optional<std::filesystem::path> aside_;
  bool registryTouched_ = false;
  bool committed_ = false;
};

// Looks for earlier installations left aside, with the installation lock held. Each goes back
// when the destination does not hold the complete bundle with its uninstaller (the new
// installation was cut short); otherwise, or when it is empty, it is removed. False with
// `error` set when that fails.
bool RecoverStrandedInstallation(const std::filesystem::path& destination, std::span<const unsigned char> archive,
                                 std::string& error);

}  // namespace installer
