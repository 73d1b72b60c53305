// The Windows commands that the installer's batch files call, with their Linux meaning.
// Called as REG (or reg): registry commands on the file-backed store.
//   REG ADD <key> [/v <name> | /ve] [/t <type>] [/d <data>] [/f]
//   REG DELETE <key> [/v <name> | /ve] [/f]
// Called as @RD (or RD): removes a folder.
//   @RD [/S] [/Q] <folder>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/RegistryStore.h"
#include "platform/SystemRoot.h"

namespace {

// Options and command names match without regard to case, so /F, /f, ADD and add all count.
bool Is(const std::string& argument, const char* option) { return ::strcasecmp(argument.c_str(), option) == 0; }

int Fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return 1;
}

// Prints the Windows wording on stdout and gives exit status 0.
int Succeed() {
  std::printf("The operation completed successfully.\n");
  return 0;
}

struct RegistryArguments {
  std::string operation;
  std::string key;
  // An empty optional means the command targets the key itself, while an empty string (from /ve)
  // names the key's default value.
  std::optional<std::string> valueName;
  std::string type = "REG_SZ";
  std::string data;
  bool force = false;
};

std::optional<RegistryArguments> ParseRegistry(const std::vector<std::string>& arguments, std::string& error) {
  // Both an operation word and a key are required, but the operation word is checked only later,
  // in RunRegistry.
  if (arguments.size() < 2) {
    error = "ERROR: Invalid syntax.\nType \"REG ADD /?\" or \"REG DELETE /?\" for usage.";
    return std::nullopt;
  }
  RegistryArguments parsed;
  parsed.operation = arguments[0];
  // A key that CanonicalKey rejects ends parsing before any option is read.
  const std::optional<std::string> key = platform::registry::CanonicalKey(arguments[1]);
  if (!key) {
    error = "ERROR: Invalid key name.";
    return std::nullopt;
  }
  parsed.key = *key;
  for (std::size_t i = 2; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    // An option that needs a value but comes last falls through to the syntax error, so a trailing
    // /v with no name fails.
    const bool hasValue = i + 1 < arguments.size();
    if (Is(option, "/f")) {
      parsed.force = true;
    } else if (Is(option, "/ve")) {
      parsed.valueName = "";
    } else if (Is(option, "/v") && hasValue) {
      // A later /v or /ve replaces an earlier one, and the same holds for repeated /t or /d: the
      // last one wins.
      parsed.valueName = arguments[++i];
    } else if (Is(option, "/t") && hasValue) {
      parsed.type = arguments[++i];
    } else if (Is(option, "/d") && hasValue) {
      parsed.data = arguments[++i];
    } else {
      error = "ERROR: Invalid syntax.";
      return std::nullopt;
    }
  }
  return parsed;
}

int RunRegistry(const std::vector<std::string>& arguments) {
  std::string error;
  const std::optional<RegistryArguments> parsed = ParseRegistry(arguments, error);
  if (!parsed) return Fail(error);
  // The store path is resolved under the root folder on every run, so it follows the root
  // variable.
  const std::filesystem::path store = platform::RegistryStoreFile();
  bool ok = false;
  // With a value name, ADD writes that value and passes /f on to the store; without one, it only
  // creates the key.
  if (Is(parsed->operation, "ADD")) {
    ok = parsed->valueName
             ? platform::registry::AddValue(store, parsed->key, *parsed->valueName, {parsed->type, parsed->data},
                                            parsed->force, error)
             : platform::registry::AddKey(store, parsed->key, error);
  } else if (Is(parsed->operation, "DELETE")) {
    ok = parsed->valueName ? platform::registry::DeleteValue(store, parsed->key, *parsed->valueName, error)
                           : platform::registry::DeleteKey(store, parsed->key, error);
  } else {
    // Any operation other than ADD or DELETE fails, even though the key has already been
    // validated.
    return Fail("ERROR: Invalid syntax.");
  }
  return ok ? Succeed() : Fail(error);
}

int RemoveFolder(const std::vector<std::string>& arguments) {
  bool subfolders = false;
  std::optional<std::filesystem::path> folder;
  for (const std::string& argument : arguments) {
    if (Is(argument, "/S")) {
      subfolders = true;
    } else if (Is(argument, "/Q")) {
      // Quiet: this stand-in never asks.
    } else if (!folder && !argument.empty() && argument[0] != '/') {
      return Fail("The filename, directory name, or volume label syntax is incorrect.");
    } else if (!folder) {
      folder = std::filesystem::path(argument).lexically_normal();
    } else {
      // A second folder argument is a syntax error.
      return Fail("The syntax of the command is incorrect.");
    }
  }
  if (!folder) return Fail("The syntax of the command is incorrect.");
  // Refuses to remove the filesystem root or the configured root folder; the comparison is made on
  // lexically normalised paths.
  if (*folder == folder->root_path() || *folder == platform::RootFolder())
    return Fail("Access is denied.");
  std::error_code failure;
  // symlink_status does not follow links, so a link to a folder counts as not a directory and is
  // refused instead of being followed.
  const auto status = std::filesystem::symlink_status(*folder, failure);
  if (!std::filesystem::exists(status)) {
    std::fprintf(stderr, "The system cannot find the file specified.\n");
    // A missing folder exits with 2, which sets it apart from the other failures, which exit with
    // 1.
    return 2;
  }
  if (!std::filesystem::is_directory(status)) return Fail("The directory name is invalid.");
  if (subfolders) {
    std::filesystem::remove_all(*folder, failure);
  } else {
    std::filesystem::remove(*folder, failure);
  }
  // Without /S, remove fails on a non-empty folder, which is reported as not empty; every other
  // error is reported as access denied.
  if (failure) return Fail(failure == std::errc::directory_not_empty ? "The directory is not empty."
                                                                     : "Access is denied.");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Checked first so that neither command touches a path when the root variable is unusable;
  // otherwise RootFolder or RegistryStoreFile would throw out of main.
  if (const std::string problem = platform::RootFolderProblem(); !problem.empty()) return Fail(problem);
  // Dispatch uses only the file name the program was started under, so a link named RD selects the
  // folder command; any other name, including an empty argv, runs the registry commands.
  const std::string called = std::filesystem::path(argc > 0 ? argv[0] : "REG").filename().string();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (Is(called, "@RD") || Is(called, "RD")) return RemoveFolder(arguments);
  return RunRegistry(arguments);
}
