/*
 * Installs the bundle as a chain of steps. After each step a check runs, and each change is held
 * by an object whose destructor puts it back unless the run completes. Paths are checked first.
 * Then the folder lock is taken and leftovers of an interrupted run are sorted out. Next the
 * archive is written to a private folder, unpacked by an elevated tar batch, verified against the
 * archive and secured. The uninstaller is written and registered by a second batch and read back,
 * and only then does Commit drop the earlier installation.
 */
#include "src/core/Installation.h"

#include <cstring>
#include <optional>

#include "platform/FolderLock.h"
#include "platform/PrivateFiles.h"
#include "platform/RegistryStore.h"
#include "platform/StopSignals.h"
#include "platform/SystemRoot.h"
#include "src/core/BatchLauncher.h"
#include "src/core/FileWriter.h"
#include "src/core/InstallCommands.h"
#include "src/core/PreviousInstallation.h"
#include "src/core/UnpackedBundle.h"

namespace installer {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kUninstallerMode = 0644;
constexpr mode_t kArchiveMode = 0600;

// True only when the key can be read and holds each expected value by name, as REG_SZ with exactly
// the expected text. Extra values in the key are ignored, and an unreadable or absent key gives
// false.
bool UninstallKeyHoldsValues(const fs::path& store, const std::string& destination, const std::string& uninstaller) {
  const std::optional<platform::registry::Values> values = platform::registry::ReadKey(store, kUninstallKey);
  if (!values) return false;
  for (const UninstallValue& expected : UninstallValues(destination, uninstaller)) {
    const auto found = values->find(expected.name);
    if (found == values->end() || found->second != platform::registry::Value{"REG_SZ", expected.text}) return false;
  }
  return true;
}

InstallResult Failure(std::string error) { return {false, std::move(error)}; }

InstallResult Stopped(int signal) {
  return Failure(std::string("The installation was stopped (") + ::strsignal(signal) +
                 "); everything is as it was before.");
}

// The batch's own words on standard error come with the exit status.
std::string BatchFailure(const char* what, const BatchResult& batch) {
  // A negative status means the batch never ran, so its start error is reported instead. Otherwise
  // trailing newlines and spaces are trimmed from standard error: status 2 with output "bad" and a
  // newline gives "<what> failed (exit status 2):" followed by a line "bad". With no output, the
  // message just ends with a period.
  if (batch.status < 0) return std::string(what) + " could not be started: " + batch.error;
  std::string message = std::string(what) + " failed (exit status " + std::to_string(batch.status) + ")";
  std::string output = batch.errorOutput;
  while (!output.empty() && (output.back() == '\n' || output.back() == ' ')) output.pop_back();
  return output.empty() ? message + "." : message + ":\n" + output;
}

// When another installation holds the lock, busy is set and the lock comes back empty, so the user
// message replaces TryTake's error. Any other failure keeps TryTake's own error.
std::optional<platform::FolderLock> LockInstallations(const fs::path& vst3Folder, std::string& error) {
  bool busy = false;
  std::optional<platform::FolderLock> lock = platform::FolderLock::TryTake(vst3Folder, busy, error);
  if (busy) error = "Another installation of Hallmere NUVO 2.2 is running. Please wait until it has finished.";
  return lock;
}

// The steps in order. Every step that changes something has an owner that undoes it unless
// the installation completes, so that any early return (a failure, a stop signal, an
// exception) leaves things as they were.
InstallResult Install(std::span<const unsigned char> archive) try {
  const fs::path vst3Folder = platform::CommonVst3Folder();
  const std::string destination = (vst3Folder / kBundleFolderName).string();
  const std::string uninstaller = (fs::path(destination) / kUninstallerFileName).string();
  const fs::path store = platform::RegistryStoreFile();
  if (!IsSafeInCommand(destination)) return Failure(UnsafePathMessage("destination folder", destination));
  // The temporary folder as the user named it (TMPDIR), before anything is made in it.
  const fs::path temporaryFolder = fs::temp_directory_path();
  if (!IsSafeInCommand(temporaryFolder.string()))
    return Failure(UnsafePathMessage("temporary folder", temporaryFolder.string()));

  std::string error;
  fs::create_directories(vst3Folder);
  const std::optional<platform::FolderLock> lock = LockInstallations(vst3Folder, error);
  if (!lock) return Failure(error);
  // Runs under the lock and before PreviousInstallation exists. A folder left aside by a killed
  // run is therefore settled before a new one can be made beside the destination.
  if (!RecoverStrandedInstallation(destination, archive, error)) return Failure(error);

  // Everything that is run or unpacked comes from a private folder of our own.
  std::optional<platform::PrivateFolder> temporary = platform::PrivateFolder::Create(temporaryFolder, error);
  if (!temporary) return Failure(error);
  if (!IsSafeInCommand(temporary->path().string()))
    return Failure(UnsafePathMessage("temporary folder", temporaryFolder.string(),
                                     temporary->path().parent_path().string()));
  const std::string archivePath = (temporary->path() / ArchiveFileName()).string();
  if (!WriteBinaryFile(archivePath, archive.data(), static_cast<std::int32_t>(archive.size()), kArchiveMode, error))
    return Failure(error);
  if (const int signal = platform::StopSignals::Received()) return Stopped(signal);

  // From here its destructor puts the earlier installation back unless Commit is reached. It moves
  // any existing destination away, so the destination is then made afresh and empty.
  PreviousInstallation previous(destination, store);
  fs::create_directories(destination);

  const BatchResult unpacked = RunElevatedBatch(temporary->path(), ExtractionCommand(archivePath, destination));
  // The stop is checked before the status, because a batch cut short by the stop would also report
  // a failure.
  if (const int signal = platform::StopSignals::Received()) return Stopped(signal);
  if (unpacked.status != 0) return Failure(BatchFailure("Unpacking the plug-in with tar", unpacked));
  if (!HoldsBundle(destination, archive, error) || !SecureTree(destination, error)) return Failure(error);

  const std::string uninstallText = UninstallerText(destination);
  if (!WriteBinaryFile(uninstaller, uninstallText.data(), static_cast<std::int32_t>(uninstallText.size()),
                       kUninstallerMode, error))
    return Failure(error);
  if (const int signal = platform::StopSignals::Received()) return Stopped(signal);

  // Marked before the batch runs, so a failure or stop partway through also puts the uninstall key
  // back.
  previous.RegistryWillChange();
  const BatchResult registered = RunElevatedBatch(temporary->path(), RegistryCommand(destination, uninstaller));
  if (const int signal = platform::StopSignals::Received()) return Stopped(signal);
  if (registered.status != 0) return Failure(BatchFailure("Registering the uninstaller with REG", registered));
  if (!UninstallKeyHoldsValues(store, destination, uninstaller))
    return Failure("The uninstaller could not be registered: the uninstall entry does not hold the expected values.");

  previous.Commit();
  return {true, {}};
} catch (const std::exception& failure) {
  return Failure(std::string("The installation failed: ") + failure.what());
}

}  // namespace

// The StopSignals object outlives Install, so signals stay caught while the owners undo their
// changes. A signal that came in is then handed to the caller to end the process by.
InstallResult InstallBundle(std::span<const unsigned char> archive) {
  // Caught before the first step and released after the last owner has put things back.
  const platform::StopSignals stopSignals;
  InstallResult result = Install(archive);
  result.stopSignal = platform::StopSignals::Received();
  return result;
}

// Without a VST 3 folder there is nothing to recover. If another installation holds the lock,
// recovery is left to it and success is returned. A lock failing for any other reason, or a failed
// recovery, returns its error.
InstallResult RecoverInterruptedInstallation(std::span<const unsigned char> archive) try {
  const fs::path vst3Folder = platform::CommonVst3Folder();
  if (!fs::exists(vst3Folder)) return {true, {}};
  bool busy = false;
  std::string error;
  const std::optional<platform::FolderLock> lock = platform::FolderLock::TryTake(vst3Folder, busy, error);
  if (busy) return {true, {}};
  if (!lock || !RecoverStrandedInstallation(vst3Folder / kBundleFolderName, archive, error)) return Failure(error);
  return {true, {}};
} catch (const std::exception& failure) {
  return Failure(failure.what());
}

}  // namespace installer
