// The stored bundle archive: header layout byte for byte, the built archive's members, and
// that the system's tar reads it back into the bundle folder.

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

#include "src/core/BundleArchive.h"
#include "src/archive/Ustar.h"
#include "tests/installer/InstallerTestSupport.h"

namespace {

using namespace installer_test;

// Copies length raw bytes starting at offset in the 512-byte header, NULs included, so fixed-width
// fields compare together with their padding.
std::string Field(const ustar::HeaderBlock& block, std::size_t offset, std::size_t length) {
  return std::string(reinterpret_cast<const char*>(block.data()) + offset, length);
}

std::string Zeros(std::size_t count) { return std::string(count, '\0'); }

// Reads the whole file named by BUNDLE_ARCHIVE afresh on each call.
std::string BuiltArchive() { return ReadFile(BUNDLE_ARCHIVE); }

// Views the string's bytes as unsigned without copying, so the span is valid only while text lives
// unchanged; callers pass temporaries only within one full expression.
std::span<const unsigned char> Bytes(const std::string& text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

struct HeaderCase {
  const char* label;
  const char* name;
  bool isFolder;
  std::uint64_t size;
  std::int64_t mtime;
  unsigned mode;
  // Expected field bytes; mode and checksum hold NULs, so their lengths are fixed below.
  const char* modeField;
  const char* sizeField;
  const char* mtimeField;
  const char* checksumField;
  char typeflag;
};

// Lets gtest name a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.label; }

class HeaderLayout : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderLayout, EveryFieldAsStored) {
  const HeaderCase& c = GetParam();
  const std::string name = c.name;
  const ustar::HeaderBlock block = ustar::MakeHeader({name, c.isFolder, c.size, c.mtime, c.mode});
  // The name is NUL-padded to 100 bytes; uid and gid at 108 and 116, and devmajor and devminor at
  // 329 and 337, hold zero as six octal digits, a space and a NUL.
  EXPECT_EQ(Field(block, 0, 100), name + Zeros(100 - name.size()));
  EXPECT_EQ(Field(block, 100, 8), std::string(c.modeField, 8));
  EXPECT_EQ(Field(block, 108, 8), std::string("000000 \0", 8));
  EXPECT_EQ(Field(block, 116, 8), std::string("000000 \0", 8));
  // Size and mtime are 11 octal digits and a space: for example, 7636992 is 35104000 in octal, so
  // its field reads 00035104000 followed by a space.
  EXPECT_EQ(Field(block, 124, 12), c.sizeField);
  EXPECT_EQ(Field(block, 136, 12), c.mtimeField);
  EXPECT_EQ(Field(block, 148, 8), std::string(c.checksumField, 8));
  EXPECT_EQ(block[156], static_cast<unsigned char>(c.typeflag));
  EXPECT_EQ(Field(block, 157, 100), Zeros(100));
  // Magic and version follow; uname and gname at 265, and the prefix and padding from 345 to the
  // block's end, stay all NULs.
  EXPECT_EQ(Field(block, 257, 6), std::string("ustar\0", 6));
  EXPECT_EQ(Field(block, 263, 2), "00");
  EXPECT_EQ(Field(block, 265, 64), Zeros(64));
  EXPECT_EQ(Field(block, 329, 8), std::string("000000 \0", 8));
  EXPECT_EQ(Field(block, 337, 8), std::string("000000 \0", 8));
  EXPECT_EQ(Field(block, 345, 167), Zeros(167));
}

// Checksums worked out separately from the field bytes, the checksum field counted as blanks.
INSTANTIATE_TEST_SUITE_P(
    Members, HeaderLayout,
    testing::Values(HeaderCase{"root_folder", "./", true, 0, 0, 0777, "000777 \0", "00000000000 ", "00000000000 ",
                               "007326\0 ", '5'},
                    HeaderCase{"module_file", "./Contents/x86_64-linux/Hallmere_2_NUVO.so", false, 7636992,
                               1765000000, 0666, "000666 \0", "00035104000 ", "15114741500 ", "016442\0 ", '0'}),
    [](const testing::TestParamInfo<HeaderCase>& param) { return std::string(param.param.label); });

TEST(HeaderLayout, RefusesNamesLongerThanTheNameField) {
  // The two bytes of "./" plus 98 fill the 100-byte name field exactly with no terminating NUL;
  // one byte more must be refused.
  EXPECT_NO_THROW(ustar::MakeHeader({"./" + std::string(98, 'a'), false, 1, 0, 0666}));
  EXPECT_THROW(ustar::MakeHeader({"./" + std::string(99, 'a'), false, 1, 0, 0666}), std::invalid_argument);
}

TEST(BuiltArchive, MembersAreTheBundleFolderInStoredOrder) {
  const std::string archive = BuiltArchive();
  // ListMembers parses the headers while CollectMembers walks the folder; the two lists are
  // compared index by index, so the walk order must be the archive's order.
  const std::vector<ustar::ListedMember> listed = ustar::ListMembers(Bytes(archive));
  const std::vector<ustar::Member> expected = ustar::CollectMembers(BUNDLE_FOLDER);
  ASSERT_EQ(listed.size(), expected.size());
  std::size_t offset = 0;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const ustar::Member& member = listed[i].member;
    SCOPED_TRACE(member.name);
    EXPECT_EQ(member.name, expected[i].name);
    // offset is where each header must start: the previous header's 512 bytes plus its data
    // rounded up to whole blocks, e.g. a size of 700 adds 512 + 1024.
    EXPECT_EQ(listed[i].headerOffset, offset);
    // Modes are fixed in the archive, folders 0777 and files 0666, and do not come from the files
    // on disk.
    EXPECT_EQ(member.mode, member.isFolder ? 0777u : 0666u);
    EXPECT_EQ(member.size, expected[i].size);
    struct stat info {};
    ASSERT_EQ(::stat((std::string(BUNDLE_FOLDER) + "/" + member.name).c_str(), &info), 0);
    // Each mtime must match the file now in BUNDLE_FOLDER, so changing a bundle file without
    // rebuilding the archive fails here.
    EXPECT_EQ(member.mtime, info.st_mtime);
    offset += 512 + (member.size + 511) / 512 * 512;
  }
  EXPECT_EQ(listed.front().member.name, "./");
  // Two end blocks and nothing after them.
  ASSERT_EQ(archive.size(), offset + 1024);
  EXPECT_EQ(archive.substr(offset), Zeros(1024));
}

TEST(BuiltArchive, HoldsTheBundleLayout) {
  std::vector<std::string> names;
  for (const auto& listed : ustar::ListMembers(Bytes(BuiltArchive()))) names.push_back(listed.member.name);
  // Only presence is checked here; the order is covered by the members test above.
  for (const char* name : {"./", "./Contents/", "./Contents/Resources/", "./Contents/x86_64-linux/",
                           "./Contents/x86_64-linux/Hallmere_2_NUVO.so", "./Contents/Resources/moduleinfo.json",
                           "./Contents/Resources/Snapshots/",
                           "./Contents/Resources/Snapshots/0CC5AD9220625BE2849759941E4717E7_snapshot.png",
                           "./Contents/Resources/Snapshots/0CC5AD9220625BE2849759941E4717E7_snapshot_2.0x.png"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST(BuiltArchive, SystemTarListsAndExtractsTheBundle) {
  ScratchRoot scratch;
  // LC_ALL=C keeps tar's output free of locale-dependent text.
  const RunResult list = RunProgram({"/usr/bin/tar", "-tf", BUNDLE_ARCHIVE}, {{"LC_ALL", "C"}}, scratch.work());
  ASSERT_EQ(list.status, 0) << list.output;
  std::string expected;
  for (const auto& listed : ustar::ListMembers(Bytes(BuiltArchive()))) expected += listed.member.name + "\n";
  // tar -t prints one member name per line, so the listing must equal the parsed names in archive
  // order.
  EXPECT_EQ(list.output, expected);

  const fs::path target = scratch.work() / "extracted";
  fs::create_directories(target);
  const RunResult extract =
      RunProgram({"/usr/bin/tar", "-xf", BUNDLE_ARCHIVE, "-C", target.string()}, {{"LC_ALL", "C"}}, scratch.work());
  ASSERT_EQ(extract.status, 0) << extract.output;
  EXPECT_EQ(ReadTree(target), ReadTree(BUNDLE_FOLDER));
}

TEST(BuiltArchive, ItsLengthIsKnownFromTheMembers) {
  // ArchiveBytes derives the length from the member list alone, without building the archive.
  EXPECT_EQ(ustar::ArchiveBytes(ustar::CollectMembers(BUNDLE_FOLDER)), BuiltArchive().size());
}

// The installer gives the archive's length in 32 bits: the build refuses a bundle whose
// archive would reach 2 GiB (a sparse file stands for the large module).
TEST(BuiltArchive, TheBuildRefusesABundleOfTwoGibibytes) {
  ScratchRoot scratch;
  const fs::path bundle = scratch.work() / "Large.vst3";
  // The bundle holds three members, the root folder, Contents and module.so, hence three headers.
  fs::create_directories(bundle / "Contents");
  WriteFile(bundle / "Contents/module.so", "");
  // Three headers, the data and two end blocks: exactly 2 GiB.
  fs::resize_file(bundle / "Contents/module.so", (std::uint64_t{1} << 31) - 3 * 512 - 1024);
  // 2^31 is 2147483648; less 1536 for the headers and 1024 for the end blocks leaves 2147481088
  // bytes of data, already whole blocks, so the archive would be exactly 2 GiB.
  const fs::path archive = scratch.work() / "large.tar";
  const RunResult tooLarge = RunProgram({MAKE_BUNDLE_ARCHIVE_PROGRAM, bundle.string(), archive.string()}, {}, scratch.work());
  EXPECT_EQ(tooLarge.status, 1);
  EXPECT_NE(tooLarge.output.find("2 GiB"), std::string::npos) << tooLarge.output;
  // A refused build must leave no partial output file behind.
  EXPECT_FALSE(fs::exists(archive));
}

TEST(StoredArchive, ProgramDataHoldsTheBuiltArchiveByteForByte) {
  const std::string archive = BuiltArchive();
  // BundleArchive and BundleArchiveSize are the bytes stored in the program, which must equal the
  // built file byte for byte.
  ASSERT_EQ(static_cast<std::size_t>(BundleArchiveSize), archive.size());
  EXPECT_EQ(std::memcmp(BundleArchive, archive.data(), archive.size()), 0);
}

TEST(ArchiveReader, RefusesDamagedArchives) {
  const std::string archive = BuiltArchive();
  std::string badChecksum = archive;
  // Changing a name byte breaks the first header's checksum; the next cases drop the last end
  // block, and stop 100 bytes into the archive's third block.
  badChecksum[0] = 'X';
  EXPECT_THROW(ustar::ListMembers(Bytes(badChecksum)), std::runtime_error);
  EXPECT_THROW(ustar::ListMembers(Bytes(archive.substr(0, archive.size() - 512))), std::runtime_error);
  EXPECT_THROW(ustar::ListMembers(Bytes(archive.substr(0, 1024 + 100))), std::runtime_error);
}

}  // namespace
