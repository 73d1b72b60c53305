#pragma once
// POSIX ustar archives of a bundle folder: the header layout the installer carries, the
// writer the build runs, and a reader that lists the members back.

#include <array>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace ustar {

constexpr std::size_t kBlockBytes = 512;
constexpr std::size_t kNameFieldBytes = 100;
constexpr unsigned kFolderMode = 0777;
constexpr unsigned kFileMode = 0666;

struct Member {
  std::string name;  // "./", "./Contents/", "./Contents/Resources/moduleinfo.json", ...
  bool isFolder = false;
  std::uint64_t size = 0;   // bytes of data; 0 for folders
  std::int64_t mtime = 0;   // seconds since 1970-01-01 UTC
  unsigned mode = 0;        // as stored; the writer uses kFolderMode / kFileMode
};

using HeaderBlock = std::array<unsigned char, kBlockBytes>;

// One header block; throws std::invalid_argument for a name that does not fit the name
// field or a size or time that does not fit its octal field.
HeaderBlock MakeHeader(const Member& member);

// The members of a folder in stored order: the folder itself as "./", then a pre-order walk
// with the entries of each folder sorted by name. Throws for anything but folders and regular
// files (a link in a bundle is refused rather than archived).
std::vector<Member> CollectMembers(const std::filesystem::path& folder);

// The archive's length in bytes for these members: headers, padded data and the end blocks.
std::uint64_t ArchiveBytes(const std::vector<Member>& members);

// Writes the whole archive: each header, each file's data padded to a block, two zero blocks.
void WriteArchive(const std::filesystem::path& folder, std::ostream& out);

// The members of an archive in memory with the offset of each header. Throws
// std::runtime_error for a malformed archive (bad checksum, truncated data, no end blocks).
struct ListedMember {
  Member member;
  std::size_t headerOffset = 0;
  char typeflag = 0;
};
std::vector<ListedMember> ListMembers(std::span<const unsigned char> archive);

}  // namespace ustar
