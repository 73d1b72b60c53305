#include "src/Full/BundleArchive.h"

// The archive bytes themselves: HALLMERE_BUNDLE_ARCHIVE names the file the build made.
__asm__(
    ".pushsection .rodata.hallmere_bundle_archive, \"a\"\n"
    ".balign 16\n"
    ".global BundleArchive\n"
    ".type BundleArchive, @object\n"
    "BundleArchive:\n"
    ".incbin \"" HALLMERE_BUNDLE_ARCHIVE "\"\n"
    ".global BundleArchiveEnd\n"
    ".type BundleArchiveEnd, @object\n"
    "BundleArchiveEnd:\n"
    ".popsection\n");

// A bundle of 2 GiB or more cannot be described by the 32-bit length: the build refuses it.
const std::int32_t BundleArchiveSize = static_cast<std::int32_t>(BundleArchiveEnd - BundleArchive);
