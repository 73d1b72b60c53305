#pragma once
// The bundle's two snapshot images (140 x 89 and its double, 280 x 178): a close view of the
// editor's knob panel under the product's name.

#include <cairo.h>
#include <string>
#include <vector>

namespace bitmaps {

struct SnapshotImage
{
    std::string fileName;
    int scale; // 1 for 140 x 89, 2 for 280 x 178
};

const std::vector<SnapshotImage>& snapshotImages();

cairo_surface_t* renderSnapshot(const SnapshotImage& image);

} // namespace bitmaps
