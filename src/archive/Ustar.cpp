/*
 * Writes and reads POSIX ustar archives. CollectMembers walks a folder into Member records,
 * MakeHeader turns each record into a 512-byte header, and WriteArchive puts the headers, the
 * padded file data and two zero end blocks into a stream. ArchiveBytes predicts that length from
 * the same members, so a caller can check the size before writing. ListMembers goes the other way
 * on bytes in memory: it checks each header's checksum and reads the fields back.
 */
#include "src/archive/Ustar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>

namespace ustar {
namespace {

constexpr std::size_t kModeOffset = 100;
constexpr std::size_t kUidOffset = 108;
constexpr std::size_t kGidOffset = 116;
constexpr std::size_t kSizeOffset = 124;
constexpr std::size_t kMtimeOffset = 136;
constexpr std::size_t kChecksumOffset = 148;
constexpr std::size_t kChecksumBytes = 8;
constexpr std::size_t kTypeflagOffset = 156;
constexpr std::size_t kMagicOffset = 257;
constexpr std::size_t kVersionOffset = 263;
constexpr std::size_t kDevMajorOffset = 329;
constexpr std::size_t kDevMinorOffset = 337;
// Eight to the eleventh power minus one, 8589934591, the most that eleven octal digits can hold.
constexpr std::uint64_t kLargestElevenDigitOctal = 077777777777ULL;

// Copies the bytes without a terminator. The caller makes sure the text fits the field, and the
// block is already zeroed.
void Put(HeaderBlock& block, std::size_t offset, const std::string& text) {
  std::memcpy(block.data() + offset, text.data(), text.size());
}

// Six octal digits, a blank and a NUL: the mode, id and device fields.
std::string SixDigitField(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%06o ", value);
  // For example, mode 0777 gives "000777 " followed by a NUL, which fills the eight-byte field.
  return std::string(text, 7) + '\0';
}

// Eleven octal digits and a blank: the size and time fields.
std::string ElevenDigitField(std::uint64_t value) {
  if (value > kLargestElevenDigitOctal) throw std::invalid_argument("value does not fit a ustar field");
  char text[16];
  // Eleven digits and a blank fill the twelve-byte field exactly; the range check above keeps
  // snprintf from writing more digits.
  std::snprintf(text, sizeof text, "%011llo ", static_cast<unsigned long long>(value));
  return std::string(text, 12);
}

unsigned HeaderSum(const unsigned char* block) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < kBlockBytes; ++i) {
    const bool inChecksum = i >= kChecksumOffset && i < kChecksumOffset + kChecksumBytes;
    // The ustar rule: the checksum field is counted as eight blanks, so the sum is the same before
    // and after the checksum is written.
    sum += inChecksum ? static_cast<unsigned>(' ') : block[i];
  }
  return sum;
}

std::uint64_t ReadOctal(const unsigned char* field, std::size_t length) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = field[i];
    // A blank or NUL ends the number, so both terminators that MakeHeader writes are accepted.
    if (c == ' ' || c == '\0') break;
    if (c < '0' || c > '7') throw std::runtime_error("malformed octal field in archive header");
    value = value * 8 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

std::uint64_t PaddedSize(std::uint64_t size) {
  // Rounds up to whole blocks: 0 stays 0, 1 and 512 become 512, 513 becomes 1024.
  return (size + kBlockBytes - 1) / kBlockBytes * kBlockBytes;
}

void CollectFolder(const std::filesystem::path& folder, const std::string& prefix,
                   std::vector<Member>& members) {
  std::vector<std::filesystem::path> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) entries.push_back(entry.path());
  // The directory iterator's order is unspecified, so sorting makes the member order, and with it
  // the archive, the same on every run.
  std::sort(entries.begin(), entries.end());
  for (const auto& path : entries) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link is neither a folder nor a regular file and
    // is refused below.
    if (::lstat(path.c_str(), &info) != 0) throw std::runtime_error("cannot read " + path.string());
    const std::string name = prefix + path.filename().string();
    if (S_ISDIR(info.st_mode)) {
      // Folder names end in "/", and every folder stores kFolderMode whatever its mode on disk.
      members.push_back({name + "/", true, 0, info.st_mtime, kFolderMode});
      CollectFolder(path, name + "/", members);
    } else if (S_ISREG(info.st_mode)) {
      members.push_back({name, false, static_cast<std::uint64_t>(info.st_size), info.st_mtime, kFileMode});
    } else {
      throw std::runtime_error("not a folder or regular file: " + path.string());
    }
  }
}

}  // namespace

HeaderBlock MakeHeader(const Member& member) {
  if (member.name.empty() || member.name.size() > kNameFieldBytes)
    throw std::invalid_argument("member name does not fit the name field: " + member.name);
  // Octal fields have no sign, so a time before 1970 cannot be stored.
  if (member.mtime < 0) throw std::invalid_argument("member time before 1970: " + member.name);
  HeaderBlock block{};
  Put(block, 0, member.name);
  Put(block, kModeOffset, SixDigitField(member.mode));
  Put(block, kUidOffset, SixDigitField(0));
  Put(block, kGidOffset, SixDigitField(0));
  Put(block, kSizeOffset, ElevenDigitField(member.isFolder ? 0 : member.size));
  Put(block, kMtimeOffset, ElevenDigitField(static_cast<std::uint64_t>(member.mtime)));
  // Typeflag '5' marks a directory and '0' a regular file.
  block[kTypeflagOffset] = member.isFolder ? '5' : '0';
  // "ustar" with its NUL: six bytes, which is the whole magic field.
  Put(block, kMagicOffset, std::string("ustar", 6));
  Put(block, kVersionOffset, "00");
  Put(block, kDevMajorOffset, SixDigitField(0));
  Put(block, kDevMinorOffset, SixDigitField(0));
  char checksum[16];
  std::snprintf(checksum, sizeof checksum, "%06o", HeaderSum(block.data()));
  // The checksum is six octal digits, a NUL and a blank. The block's checksum field was still zero
  // when summed, but HeaderSum counts it as blanks anyway.
  Put(block, kChecksumOffset, std::string(checksum, 6) + '\0' + ' ');
  return block;
}

std::vector<Member> CollectMembers(const std::filesystem::path& folder) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    throw std::runtime_error("not a folder: " + folder.string());
  // The root comes first as "./", with the folder's own time, so the names start with "./" for
  // WriteArchive to strip.
  std::vector<Member> members{{"./", true, 0, info.st_mtime, kFolderMode}};
  CollectFolder(folder, "./", members);
  return members;
}

std::uint64_t ArchiveBytes(const std::vector<Member>& members) {
  // The two zero end blocks, plus one header for each member and the data rounded up to whole
  // blocks for files.
  std::uint64_t bytes = 2 * kBlockBytes;
  for (const Member& member : members) bytes += kBlockBytes + (member.isFolder ? 0 : PaddedSize(member.size));
  return bytes;
}

void WriteArchive(const std::filesystem::path& folder, std::ostream& out) {
  static const std::array<char, kBlockBytes> zeros{};
  for (const Member& member : CollectMembers(folder)) {
    const HeaderBlock header = MakeHeader(member);
    out.write(reinterpret_cast<const char*>(header.data()), kBlockBytes);
    if (member.isFolder) continue;
    // substr(2) drops the leading "./", which turns the member name back into a path under the
    // folder.
    std::ifstream in(folder / member.name.substr(2), std::ios::binary);
    std::vector<char> data(member.size);
    if (!in.read(data.data(), static_cast<std::streamsize>(data.size())))
      throw std::runtime_error("cannot read " + member.name);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.write(zeros.data(), static_cast<std::streamsize>(PaddedSize(member.size) - member.size));
  }
  out.write(zeros.data(), kBlockBytes);
  out.write(zeros.data(), kBlockBytes);
  if (!out) throw std::runtime_error("cannot write the archive");
}

std::vector<ListedMember> ListMembers(std::span<const unsigned char> archive) {
  std::vector<ListedMember> listed;
  std::size_t offset = 0;
  while (true) {
    // The check at 442 keeps offset at or below the size, so this unsigned subtraction cannot
    // wrap.
    if (archive.size() - offset < kBlockBytes) throw std::runtime_error("archive ends without end blocks");
    const unsigned char* block = archive.data() + offset;
    // The first all-zero block ends the member list.
    if (std::all_of(block, block + kBlockBytes, [](unsigned char c) { return c == 0; })) break;
    if (ReadOctal(block + kChecksumOffset, kChecksumBytes) != HeaderSum(block))
      throw std::runtime_error("archive header checksum mismatch");
    ListedMember entry;
    entry.headerOffset = offset;
    entry.typeflag = static_cast<char>(block[kTypeflagOffset]);
    entry.member.name.assign(reinterpret_cast<const char*>(block),
                             strnlen(reinterpret_cast<const char*>(block), kNameFieldBytes));
    entry.member.isFolder = entry.typeflag == '5';
    entry.member.mode = static_cast<unsigned>(ReadOctal(block + kModeOffset, 8));
    entry.member.size = ReadOctal(block + kSizeOffset, 12);
    entry.member.mtime = static_cast<std::int64_t>(ReadOctal(block + kMtimeOffset, 12));
    const std::uint64_t data = entry.member.isFolder ? 0 : PaddedSize(entry.member.size);
    // For example, a 1000-byte file needs 1024 data bytes after its header; fewer than that
    // remaining is treated as truncation.
    if (data > archive.size() - offset - kBlockBytes) throw std::runtime_error("archive member data truncated");
    offset += kBlockBytes + data;
    listed.push_back(std::move(entry));
  }
  // The archive must end with two zero blocks: the one found above and one more after it.
  if (archive.size() - offset < 2 * kBlockBytes) throw std::runtime_error("archive lacks its second end block");
  return listed;
}

}  // namespace ustar
