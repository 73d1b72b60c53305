#pragma once
// Administrator rights on Linux: running as root. A program without them relaunches itself
// through the system's elevation helper (pkexec, else sudo), once.

#include <string>
#include <vector>

namespace platform {

// Test seams: HALLMERE_SETUP_ELEVATED ("0" or "1") overrides the root check, and
// HALLMERE_SETUP_ELEVATION_HELPER names the helper program to relaunch through.
inline constexpr const char* kElevatedVariable = "HALLMERE_SETUP_ELEVATED";
inline constexpr const char* kHelperVariable = "HALLMERE_SETUP_ELEVATION_HELPER";
// Set for the relaunched instance, so that it never relaunches again.
inline constexpr const char* kRelaunchedVariable = "HALLMERE_SETUP_RELAUNCHED";

bool IsElevated();

// True for an instance that an elevation helper started (our mark, pkexec's or sudo's).
bool WasRelaunched();

// The running program's full path; empty when it cannot be found.
std::string ExecutablePath();

// The relaunch command: the helper, then env with the display variables and our mark, then
// the program itself with no arguments. Empty when no helper is available.
std::vector<std::string> RelaunchCommand(const std::string& executable);

// Runs the relaunch command and waits for it; returns its exit status, or -1 with `error` set
// when it cannot start.
int RelaunchElevated(const std::string& executable, std::string& error);

}  // namespace platform
