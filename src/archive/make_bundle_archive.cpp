// Build step: archives a built bundle folder as the ustar file the installer carries.
// Usage: make_bundle_archive <bundle folder> <archive file>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "src/archive/Ustar.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <bundle folder> <archive file>\n", argv[0]);
    return 2;
  }
  try {
    // The installer knows the archive's length as a signed 32-bit number.
    const std::uint64_t bytes = ustar::ArchiveBytes(ustar::CollectMembers(argv[1]));
    if (bytes > static_cast<std::uint64_t>(INT32_MAX)) {
      std::fprintf(stderr,
                   "make_bundle_archive: the archive of %s would be %llu bytes; the installer carries archives "
                   "below 2 GiB only\n",
                   argv[1], static_cast<unsigned long long>(bytes));
      return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(std::string("cannot create ") + argv[2]);
    ustar::WriteArchive(argv[1], out);
    out.close();
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_bundle_archive: %s\n", error.what());
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
