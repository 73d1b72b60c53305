/*
 * Checks the length and pointer, then hands the bytes as a span to platform::WriteNewFile.
 */
#include "src/core/FileWriter.h"

#include <span>

#include "platform/PrivateFiles.h"

bool WriteBinaryFile(const std::filesystem::path& path, const void* bytes, std::int32_t length, mode_t mode,
                     std::string& error) {
  // This check comes first, because a span cannot be formed from a negative length or from a null
  // pointer with bytes.
  if (length < 0 || (bytes == nullptr && length != 0)) {
    error = "Nothing to write to \"" + path.string() + "\".";
    return false;
  }
  const std::span<const unsigned char> data(static_cast<const unsigned char*>(bytes), static_cast<std::size_t>(length));
  return platform::WriteNewFile(path, data, mode, error);
}
