/*
 * Supports the installer tests: builds a throwaway system root under the temporary folder, runs
 * programs in it with an exact environment and working folder, and reads files and registry-store
 * values back. ScratchRoot creates the layout and deletes everything on destruction; Environment()
 * gives the variables an installation into that root needs. RunProgram wraps StartProgram, sends
 * the child's output to an unlinked temporary file and reads it back once the child exits.
 */
#include "tests/installer/InstallerTestSupport.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/RegistryStore.h"

namespace installer_test {

const char* const kUninstallKey =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvane Hallmere NUVO 2.2";

// Keys are relative to `folder`, so trees at different places compare equal; a missing folder
// makes the iterator throw.
std::map<std::string, std::string> ReadTree(const fs::path& folder) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string relative = fs::relative(entry.path(), folder).string();
    tree[relative] = entry.is_directory() ? "<folder>" : ReadFile(entry.path());
  }
  return tree;
}

// A missing file reads as an empty string.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFile(const fs::path& file, const std::string& content, fs::perms permissions) {
  // The temporary stream is closed at the end of its statement, so the content is written before
  // the permissions change.
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
  fs::permissions(file, permissions);
}

ScratchRoot::ScratchRoot(const std::string& rootName) {
  // mkdtemp replaces the XXXXXX in place and creates the folder with mode 0700.
  std::string pattern = (fs::temp_directory_path() / "hallmere-installer-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
  base_ = pattern;
  // Widened to 0755 so a program started as another user can still reach the root.
  fs::permissions(base_, fs::perms(0755));
  root_ = base_ / rootName;
  const fs::path bin = root_ / "usr/bin";
  fs::create_directories(bin);
  fs::create_directories(work());
  fs::create_directories(temp());
  // Sticky and world-writable, like the system's /tmp, since programs run as other users write
  // there.
  fs::permissions(temp(), fs::perms(01777));
  fs::create_symlink("/usr/bin/tar", bin / "tar");
  fs::create_symlink(REG_PROGRAM, bin / "REG");
  fs::create_symlink(REG_PROGRAM, bin / "@RD");
}

ScratchRoot::~ScratchRoot() {
  std::error_code ignored;
  // Tests may leave folders without write access behind.
  for (const auto& entry : fs::recursive_directory_iterator(base_, ignored))
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(base_, ignored);
}

void ScratchRoot::ReplaceProgram(const std::string& name, const std::string& script) {
  const fs::path program = root_ / "usr/bin" / name;
  // The link is removed first; writing through it would overwrite its target, the system's tar or
  // REG_PROGRAM.
  fs::remove(program);
  // ReplaceProgram("tar", "exit 3") writes "#!/bin/sh\nexit 3\n" with mode 0755.
  WriteFile(program, "#!/bin/sh\n" + script + "\n", fs::perms(0755));
}

std::map<std::string, std::string> ScratchRoot::Environment() const {
  return {{"PATH", "/usr/bin:/bin"},
          {"HALLMERE_SETUP_ROOT", root_.string()},
          {"HALLMERE_SETUP_ELEVATED", "1"},
          {"TMPDIR", temp().string()}};
}

pid_t StartProgram(const std::vector<std::string>& command, const std::map<std::string, std::string>& environment,
                   const fs::path& workingFolder, int outputFd, std::optional<uid_t> user) {
  std::vector<std::string> variables;
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  // A sanitizer build's settings (among them the system libraries' leak suppressions) hold for
  // the programs the tests start as well.
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = std::getenv(name); value && !environment.count(name))
      variables.push_back(std::string(name) + "=" + value);
  std::vector<char*> argv, envp;
  for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
  for (const std::string& variable : variables) envp.push_back(const_cast<char*>(variable.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(outputFd, 1);
    ::dup2(outputFd, 2);
    const int input = ::open("/dev/null", O_RDONLY);
    ::dup2(input, 0);
    // 126 marks a setup failure and 127 a failed exec, apart from the program's own codes; execve
    // does not search PATH, so command[0] must be a path.
    if (::chdir(workingFolder.c_str()) != 0) ::_exit(126);
    // Groups and gid are dropped before uid, since after setuid a non-root process can no longer
    // change them; the user id also serves as the group id.
    if (user && (::setgroups(0, nullptr) != 0 || ::setgid(*user) != 0 || ::setuid(*user) != 0)) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  return child;
}

RunResult RunProgram(const std::vector<std::string>& command, const std::map<std::string, std::string>& environment,
                     const fs::path& workingFolder, std::optional<uid_t> user) {
  char outputName[] = "/tmp/hallmere-installer-output-XXXXXX";
  // Unlinked at once, so the file disappears when closed; parent and child share its offset.
  const int output = ::mkstemp(outputName);
  ::unlink(outputName);
  const pid_t child = StartProgram(command, environment, workingFolder, output, user);
  RunResult result;
  int status = 0;
  ::waitpid(child, &status, 0);
  // A signal gives 128 plus its number, as a shell reports it: SIGKILL (9) gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  ::lseek(output, 0, SEEK_SET);
  char buffer[4096];
  ssize_t got = 0;
  while ((got = ::read(output, buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<std::size_t>(got));
  ::close(output);
  return result;
}

std::map<std::string, std::string> UninstallValues(const fs::path& store) {
  std::map<std::string, std::string> values;
  const auto key = platform::registry::ReadKey(store, kUninstallKey);
  // A missing key gives an empty map.
  if (!key) return values;
  for (const auto& [name, value] : *key) values[name] = value.type + ":" + value.data;
  return values;
}

}  // namespace installer_test
