/*
 * Resolves the installer's system folders under a root folder taken from an environment variable,
 * or under "/" when the variable is unset. RootFolderProblem checks the value, and RootFolder
 * throws that message. UnderRoot joins any absolute system path to the root, and the folder
 * helpers and BatchSearchPath are built on UnderRoot, so each call reads the environment again.
 */
#include "platform/SystemRoot.h"

#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>

namespace platform {

std::string RootFolderProblem() {
  const char* root = std::getenv(kRootVariable);
  if (root == nullptr) return {};
  struct stat info {};
  if (root[0] == '/' && ::stat(root, &info) == 0 && S_ISDIR(info.st_mode)) return {};
  return std::string(kRootVariable) + " \"" + root +
         "\" is not the absolute path of an existing folder. Set it to one, or unset it to use the system's own "
         "folders.";
}

std::filesystem::path RootFolder() {
  const char* root = std::getenv(kRootVariable);
  if (root == nullptr) return "/";
  if (const std::string problem = RootFolderProblem(); !problem.empty()) throw std::runtime_error(problem);
  return std::filesystem::path(root).lexically_normal();
}

std::filesystem::path UnderRoot(const std::filesystem::path& systemPath) {
  // relative_path drops the leading "/", because appending an absolute path would replace the
  // root; with root /tmp/s, /usr/lib/vst3 becomes /tmp/s/usr/lib/vst3.
  return (RootFolder() / systemPath.relative_path()).lexically_normal();
}

std::filesystem::path CommonVst3Folder() { return UnderRoot("/usr/lib/vst3"); }

std::filesystem::path RegistryStoreFile() { return UnderRoot("/var/lib/hallmere-registry/registry"); }

std::string BatchSearchPath() {
  std::string path;
  for (const char* folder : {"/usr/local/sbin", "/usr/local/bin", "/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
    if (!path.empty()) path += ':';
    path += UnderRoot(folder).string();
  }
  return path;
}

}  // namespace platform
