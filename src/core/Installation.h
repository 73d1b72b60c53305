#pragma once
// The installation step: puts the bundle into the common VST 3 folder and registers the
// uninstaller, keeping the previous installation until the new one is known to be good.

#include <span>
#include <string>

namespace installer {

struct InstallResult {
  bool ok = false;
  std::string error;   // what went wrong, for the user; empty on success
  int stopSignal = 0;  // a stop signal that came meanwhile: the caller ends the process by it
};

// Runs the whole installation, one at a time system-wide (another running installation makes
// it fail at once). SIGINT, SIGTERM and SIGHUP are caught meanwhile: the batch is stopped and
// everything is put back as it was before the result comes back.
InstallResult InstallBundle(std::span<const unsigned char> archive);

// What an installation that could not clean up after itself left behind, sorted out at start:
// see RecoverStrandedInstallation. Nothing is done while another installation runs.
InstallResult RecoverInterruptedInstallation(std::span<const unsigned char> archive);

}  // namespace installer
