#pragma once
// What tar left in the destination folder, compared with the archive the installer carries.

#include <filesystem>
#include <span>
#include <string>

namespace installer {

// True when the folder holds every member of the archive: each folder a folder, each file a
// regular file with exactly the member's bytes. Otherwise false with `error` naming the first
// member that is missing or different.
bool HoldsBundle(const std::filesystem::path& destination, std::span<const unsigned char> archive,
                 std::string& error);

// Makes the folder safe to load from: nothing but folders and regular files, nothing writable
// by group or others, and as root everything owned by root. False with `error` set when it
// cannot be made so.
bool SecureTree(const std::filesystem::path& destination, std::string& error);

}  // namespace installer
