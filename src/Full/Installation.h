#pragma once
// The installation step: puts the bundle into the common VST 3 folder and registers the
// uninstaller, keeping the previous installation until the new one is known to be good.

#include <span>
#include <string>

namespace installer {

struct InstallResult {
  bool ok = false;
  std::string error;  // what went wrong, for the user; empty on success
};

InstallResult InstallBundle(std::span<const unsigned char> archive);

}  // namespace installer
