/*
 * Decides whether the installer already runs as root, honouring a test override. It builds and
 * runs the command that restarts the installer through pkexec or sudo, with the display variables
 * and the relaunch mark carried across.
 */
#include "platform/Elevation.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/ChildProcess.h"

namespace platform {
namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// The override variable wins when set and non-empty, with no check that the program exists.
// Otherwise it is the first of pkexec and sudo that is executable, or empty.
std::string ElevationHelper() {
  if (IsSet(kHelperVariable)) return std::getenv(kHelperVariable);
  for (const char* helper : {"/usr/bin/pkexec", "/usr/bin/sudo"})
    if (::access(helper, X_OK) == 0) return helper;
  return {};
}

}  // namespace

bool IsElevated() {
  const char* forced = std::getenv(kElevatedVariable);
  // Only the exact texts "0" and "1" override; any other value falls back to the effective uid.
  if (forced != nullptr && (std::strcmp(forced, "0") == 0 || std::strcmp(forced, "1") == 0))
    return forced[0] == '1';
  return ::geteuid() == 0;
}

bool WasRelaunched() {
  return IsSet(kRelaunchedVariable) || IsSet("PKEXEC_UID") || IsSet("SUDO_UID");
}

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  // readlink does not terminate the text, so the length it returns sizes the string.
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  return std::string(buffer, static_cast<std::size_t>(length));
}

std::vector<std::string> RelaunchCommand(const std::string& executable) {
  const std::string helper = ElevationHelper();
  if (helper.empty() || executable.empty()) return {};
  // pkexec and sudo clear the environment: the display is handed on explicitly so that the
  // elevated wizard can open its window.
  std::vector<std::string> command{helper, "/usr/bin/env"};
  for (const char* name : {"DISPLAY", "XAUTHORITY"})
    if (IsSet(name)) command.push_back(std::string(name) + "=" + std::getenv(name));
  // Example with DISPLAY set to :0 and no XAUTHORITY: pkexec, /usr/bin/env, DISPLAY=:0,
  // HALLMERE_SETUP_RELAUNCHED=1, then the program path.
  command.push_back(std::string(kRelaunchedVariable) + "=1");
  command.push_back(executable);
  return command;
}

int RelaunchElevated(const std::string& executable, std::string& error) {
  const std::vector<std::string> command = RelaunchCommand(executable);
  if (command.empty()) {
    error = executable.empty() ? "The installer cannot find its own program file."
                               : "No elevation helper (pkexec or sudo) is installed.";
    return -1;
  }
  const ChildResult relaunch = RunAndWait(command, InheritEnvironment());
  error = relaunch.error;
  return relaunch.status;
}

}  // namespace platform
