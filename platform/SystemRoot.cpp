#include "platform/SystemRoot.h"

#include <cstdlib>

namespace platform {

std::filesystem::path RootFolder() {
  const char* root = std::getenv(kRootVariable);
  if (root == nullptr || root[0] != '/') return "/";
  return std::filesystem::path(root).lexically_normal();
}

std::filesystem::path UnderRoot(const std::filesystem::path& systemPath) {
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
