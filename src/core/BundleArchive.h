#pragma once
// The bundle archive carried in the program's data: a ustar file the build links in between
// a start and an end mark.

#include <cstdint>
#include <span>

extern "C" const unsigned char BundleArchive[];
extern "C" const unsigned char BundleArchiveEnd[];

// Length of the archive in bytes, set from the two marks at start-up.
extern const std::int32_t BundleArchiveSize;

inline std::span<const unsigned char> BundleArchiveBytes() {
  return {BundleArchive, static_cast<std::size_t>(BundleArchiveSize)};
}
