#include "src/core/BatchLauncher.h"

#include <cstdlib>
#include <sys/stat.h>

#include "platform/ChildProcess.h"
#include "platform/SystemRoot.h"
#include "src/core/FileWriter.h"
#include "src/core/InstallCommands.h"

std::int32_t batchCounter = 0;

BatchResult RunElevatedBatch(const std::filesystem::path& privateFolder, const std::string& command) {
  const std::filesystem::path batch =
      privateFolder / (installer::kTempFilePrefix + std::to_string(batchCounter) + installer::kBatchExtension);
  ++batchCounter;
  BatchResult result;
  if (!WriteBinaryFile(batch, command.data(), static_cast<std::int32_t>(command.size()), S_IRUSR | S_IWUSR,
                       result.error))
    return result;

  platform::Environment environment{"PATH=" + platform::BatchSearchPath(), "LC_ALL=C",
                                    "TAR_OPTIONS=--no-same-permissions --no-same-owner"};
  if (std::getenv(platform::kRootVariable) != nullptr)
    environment.push_back(std::string(platform::kRootVariable) + "=" + platform::RootFolder().string());
  // The file's path is handed to the shell as its $0, never spliced into the script text; the
  // exit trap waits for background commands however the batch ends, keeping its status.
  const platform::ChildResult run =
      platform::RunAndWait({"/bin/sh", "-c", "trap wait EXIT; . \"$0\"", batch.string()}, environment,
                           {.ownGroup = true, .hideOutput = true, .collectErrors = true});
  std::error_code ignored;
  std::filesystem::remove(batch, ignored);
  result.status = run.status;
  result.error = run.error;
  result.errorOutput = run.errorOutput;
  return result;
}
