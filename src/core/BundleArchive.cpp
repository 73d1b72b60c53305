#include "src/core/BundleArchive.h"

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

// The 32-bit length describes archives below 2 GiB; make_bundle_archive refuses larger ones.
const std::int32_t BundleArchiveSize = static_cast<std::int32_t>(BundleArchiveEnd - BundleArchive);
