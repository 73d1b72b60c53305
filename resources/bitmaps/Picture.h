#pragma once
// One editor picture: its bitmap name, single-resolution size, frame count and how to draw a
// frame. Frames stack vertically; each is drawn in its own cell with the origin at the cell's
// top left, in single-resolution units whatever the scale.

#include <cairo.h>
#include <string>
#include <vector>

namespace bitmaps {

using FrameDrawer = void (*)(cairo_t* cr, int frame);

struct PictureSpec
{
    const char* bitmap; // the description's bitmap name, also the file stem ("knob3")
    int width;
    int height;         // the whole strip
    int frames;
    FrameDrawer draw;

    int frameHeight() const { return height / frames; }
    std::string fileName(int scale) const { return std::string(bitmap) + (scale == 2 ? "_2x" : "") + ".png"; }
};

// The 36 pictures, in the order of the description's bitmap list.
const std::vector<PictureSpec>& pictureCatalogue();
const PictureSpec& findPicture(const std::string& bitmap);

// Draws one frame at the current origin, clipped to its cell.
void drawFrame(cairo_t* cr, const PictureSpec& picture, int frame);

// The whole strip at scale 1 or 2: the same drawing under a scale, never resampled pixels.
cairo_surface_t* renderPicture(const PictureSpec& picture, int scale);

} // namespace bitmaps
