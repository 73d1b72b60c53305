#pragma once
// A sheet of every picture as it was rendered (the very pixels of the PNG files), with a few
// frames of each strip side by side, for a person to judge the art.

#include "resources/bitmaps/Picture.h"

#include <cairo.h>
#include <vector>

namespace bitmaps {

struct RenderedPicture
{
    const PictureSpec* spec;
    cairo_surface_t* single;
    cairo_surface_t* twice;
};

// The sheet at scale 1 (from the single-resolution images) or 2 (from the double ones).
cairo_surface_t* makeContactSheet(const std::vector<RenderedPicture>& pictures, int scale);

} // namespace bitmaps
