/*
 * Writes one command line to a numbered owner-only file, runs it, and deletes the file afterwards.
 */
#include "src/BatchLauncher.h"

#include <sys/stat.h>

#include "platform/BatchRunner.h"
#include "src/FileWriter.h"
#include "src/Full/InstallCommands.h"

// Never reset, so every call within one run gets a fresh file name.
std::int32_t batchCounter = 0;

int RunElevatedBatch(const std::filesystem::path& privateFolder, const std::string& command, std::string& error) {
  const std::filesystem::path batch =
      privateFolder / (installer::kTempFilePrefix + std::to_string(batchCounter) + installer::kBatchExtension);
  ++batchCounter;
  if (!WriteBinaryFile(batch, command.data(), static_cast<std::int32_t>(command.size()), S_IRUSR | S_IWUSR, error))
    return -1;
  const int status = platform::RunBatchFile(batch, error);
  std::error_code ignored;
  // A failed delete is ignored; the batch's status is returned either way.
  std::filesystem::remove(batch, ignored);
  return status;
}
