#pragma once
// Writing one of the installer's files.

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>

// Writes the bytes as the whole content of a new file with `mode`: the file must not exist
// yet and is never reached through a link; the bytes are read back. False with `error` set
// on any failure.
bool WriteBinaryFile(const std::filesystem::path& path, const void* bytes, std::int32_t length, mode_t mode,
                     std::string& error);
