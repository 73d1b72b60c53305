#pragma once
// Writes the C++ source of the module's picture table: each PNG file assembled into read-only
// data (.incbin) and one row per picture with its resource name and byte count.

#include <cstddef>
#include <string>
#include <vector>

namespace bitmaps {

struct ResourceFile
{
    std::string resourceName; // upper case, as "KNOB3_2X.PNG"
    std::string path;         // the PNG file the assembler includes
    std::size_t size;
};

// The resource name of a picture file: its name in capitals.
std::string resourceNameOf(const std::string& fileName);

void writeResourceTable(const std::string& sourcePath, const std::vector<ResourceFile>& files);

} // namespace bitmaps
