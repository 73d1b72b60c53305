/*
 * Checks what tar left against the archive and then tightens it. HoldsBundle walks the archive's
 * member list and compares each member's type, size and bytes with the file at the matching path.
 * SecureTree lists the whole tree first and then sets owner and permissions entry by entry.
 */
#include "src/core/UnpackedBundle.h"

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/PrivateFiles.h"
#include "src/archive/Ustar.h"

namespace installer {
namespace {

// Write access for group or others, and the special bits: none of them belongs in a bundle.
constexpr mode_t kUnwantedModeBits = S_IWGRP | S_IWOTH | S_ISUID | S_ISGID | S_ISVTX;

}  // namespace

bool HoldsBundle(const std::filesystem::path& destination, std::span<const unsigned char> archive,
                 std::string& error) {
  for (const ustar::ListedMember& listed : ustar::ListMembers(archive)) {
    const ustar::Member& member = listed.member;
    // Member names are taken to begin with "./": "./" is the destination itself, and
    // "./Contents/x" maps to destination/"Contents/x".
    const std::filesystem::path path = member.name == "./" ? destination : destination / member.name.substr(2);
    struct stat info {};
    const bool present = ::lstat(path.c_str(), &info) == 0 && (member.isFolder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode));
    if (!present) {
      error = "The bundle was not unpacked completely: \"" + path.string() + "\" is missing or wrong.";
      return false;
    }
    if (member.isFolder) continue;
    // A file's bytes start right after its header block and run for the member's size.
    const auto bytes = archive.subspan(listed.headerOffset + ustar::kBlockBytes, member.size);
    if (static_cast<std::uint64_t>(info.st_size) != member.size || !platform::FileHolds(path, bytes)) {
      error = "The bundle was not unpacked correctly: \"" + path.string() +
              "\" does not hold what the installer carries.";
      return false;
    }
  }
  return true;
}

bool SecureTree(const std::filesystem::path& destination, std::string& error) {
  // The iterator does not yield its starting folder, so the destination is added first.
  std::vector<std::filesystem::path> entries{destination};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(destination)) entries.push_back(entry.path());
  const bool asRoot = ::geteuid() == 0;
  for (const std::filesystem::path& path : entries) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !(S_ISDIR(info.st_mode) || S_ISREG(info.st_mode))) {
      error = "Unexpected item in the unpacked bundle: \"" + path.string() + "\".";
      return false;
    }
    // lchown runs only as root and only when the entry is not already root:root. chmod runs only
    // when an unwanted bit is set. The 07777 mask drops the file-type bits, so a folder with mode
    // 0775 becomes 0755.
    const bool secured = (!asRoot || ((info.st_uid == 0 && info.st_gid == 0) || ::lchown(path.c_str(), 0, 0) == 0)) &&
                         ((info.st_mode & kUnwantedModeBits) == 0 ||
                          ::chmod(path.c_str(), info.st_mode & 07777 & ~kUnwantedModeBits) == 0);
    if (!secured) {
      error = "Cannot set the owner and permissions of \"" + path.string() + "\".";
      return false;
    }
  }
  return true;
}

}  // namespace installer
