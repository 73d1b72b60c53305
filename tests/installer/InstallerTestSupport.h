#pragma once
// Scratch system roots and program runs for the installer's tests.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace installer_test {

namespace fs = std::filesystem;

// Relative path to content ("<folder>" for folders) of every entry under `folder`.
std::map<std::string, std::string> ReadTree(const fs::path& folder);

std::string ReadFile(const fs::path& file);
void WriteFile(const fs::path& file, const std::string& content, fs::perms permissions = fs::perms(0644));

// A scratch folder holding a system root ("root": the system's tar, our REG and @RD in
// usr/bin, a sticky temporary folder "root/tmp") and a working folder for the programs run.
class ScratchRoot {
 public:
  explicit ScratchRoot(const std::string& rootName = "root");
  ~ScratchRoot();
  ScratchRoot(const ScratchRoot&) = delete;
  ScratchRoot& operator=(const ScratchRoot&) = delete;

  const fs::path& base() const { return base_; }
  const fs::path& root() const { return root_; }
  fs::path temp() const { return root_ / "tmp"; }
  fs::path work() const { return base_ / "work"; }
  fs::path destination() const { return root_ / "usr/lib/vst3/Hallmere_2_NUVO.vst3"; }
  fs::path uninstaller() const { return destination() / "uninstall.bat"; }
  fs::path store() const { return root_ / "var/lib/hallmere-registry/registry"; }

  // Replaces a program of the root's usr/bin with a shell script.
  void ReplaceProgram(const std::string& name, const std::string& script);

  // The environment a silent installation into this root runs with.
  std::map<std::string, std::string> Environment() const;

 private:
  fs::path base_;
  fs::path root_;
};

struct RunResult {
  int status = -1;
  std::string output;  // standard output and standard error
};

// Starts a program with exactly `environment`, in `workingFolder`, standard output and error
// going to `outputFd`, as `user` when given (only possible for root); returns its process id.
pid_t StartProgram(const std::vector<std::string>& command, const std::map<std::string, std::string>& environment,
                   const fs::path& workingFolder, int outputFd, std::optional<uid_t> user = std::nullopt);

// The same, waiting for the program and collecting what it printed.
RunResult RunProgram(const std::vector<std::string>& command, const std::map<std::string, std::string>& environment,
              const fs::path& workingFolder, std::optional<uid_t> user = std::nullopt);

// The five uninstall values as the store holds them, name to "type:data".
std::map<std::string, std::string> UninstallValues(const fs::path& store);

extern const char* const kUninstallKey;

}  // namespace installer_test
