#include "platform/BatchRunner.h"

#include <cstdlib>
#include <sys/stat.h>

#include "platform/ProcessRunner.h"
#include "platform/SystemRoot.h"

namespace platform {

int RunBatchFile(const std::filesystem::path& batchFile, std::string& error) {
  Environment environment{"PATH=" + BatchSearchPath(), "LC_ALL=C",
                          "TAR_OPTIONS=--no-same-permissions --no-same-owner"};
  if (const char* root = std::getenv(kRootVariable); root != nullptr)
    environment.push_back(std::string(kRootVariable) + "=" + RootFolder().string());
  // The file's path is handed to the shell as its $0, never spliced into the script text; the
  // exit trap waits for background commands however the batch ends, keeping its status.
  const std::vector<std::string> command{"/bin/sh", "-c", "trap wait EXIT; . \"$0\"", batchFile.string()};
  const mode_t previousMask = ::umask(022);
  const int status = RunAndWait(command, environment, error, true);
  ::umask(previousMask);
  return status;
}

}  // namespace platform
