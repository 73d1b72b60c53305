/*
 * Decodes one PNG from the compiled-in kEditorBitmaps table into a cairo image surface and reads
 * its pixels back as straight RGBA. The constructor finds the entry by name and lets cairo pull
 * its bytes through readFromTable and a ReadCursor. pixel() undoes cairo's premultiplied alpha,
 * while at() and brightestIn() turn single-resolution coordinates into pixels by multiplying by
 * pixelsPerUnit. A missing or undecodable entry leaves the surface null, and every read then gives
 * transparent black or zero.
 */
#include "tests/resources/DecodedPicture.h"

#include "resources/EditorBitmaps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace bitmap_test {
namespace {

struct ReadCursor
{
    const unsigned char* data;
    std::size_t size;
    std::size_t offset;
};

cairo_status_t readFromTable(void* closure, unsigned char* out, unsigned int length)
{
    auto* cursor = static_cast<ReadCursor*>(closure);
    // Comparing the remaining bytes rather than offset plus length keeps the sum from overflowing,
    // and a request past the entry's end fails the decode instead of reading beyond it.
    if (cursor->size - cursor->offset < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, cursor->data + cursor->offset, length);
    cursor->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

DecodedPicture::DecodedPicture(const std::string& resourceName, int scale) : pixelsPerUnit(scale)
{
    for (std::size_t i = 0; i < kEditorBitmapCount; ++i) {
        if (resourceName != kEditorBitmaps[i].name)
            continue;
        ReadCursor cursor{kEditorBitmaps[i].data, kEditorBitmaps[i].size, 0};
        cairo_surface_t* image = cairo_image_surface_create_from_png_stream(readFromTable, &cursor);
        // cairo hands back an error surface rather than null when decoding fails, so that object
        // is destroyed here instead of being kept.
        if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS)
            surface.reset(image, cairo_surface_destroy);
        else
            cairo_surface_destroy(image);
        // The first entry with a matching name ends the search; with no match the surface stays
        // empty.
        return;
    }
}

int DecodedPicture::width() const { return surface ? cairo_image_surface_get_width(surface.get()) : 0; }
int DecodedPicture::height() const { return surface ? cairo_image_surface_get_height(surface.get()) : 0; }

Rgba DecodedPicture::pixel(int column, int row) const
{
    if (!surface || column < 0 || row < 0 || column >= width() || row >= height())
        return {0, 0, 0, 0};
    cairo_surface_t* image = surface.get();
    // Rows lie stride bytes apart, which can be more than four times the width.
    const unsigned char* line =
        cairo_image_surface_get_data(image) + static_cast<std::ptrdiff_t>(row) * cairo_image_surface_get_stride(image);
    std::uint32_t argb = 0;
    // ARGB32 stores each pixel as one native-endian 32-bit word, so alpha is always the top byte
    // of argb.
    std::memcpy(&argb, line + 4 * column, 4);
    const double a = ((argb >> 24) & 0xFF) / 255.0;
    if (a == 0)
        return {0, 0, 0, 0};
    // Dividing by alpha undoes premultiplication, e.g. alpha byte 128 and red byte 64 give about
    // 0.5; the cap keeps rounding from going above 1.
    auto channel = [&](int shift) { return std::min(1.0, ((argb >> shift) & 0xFF) / 255.0 / a); };
    return {channel(16), channel(8), channel(0), a};
}

Rgba DecodedPicture::at(double x, double y, int frame, int frameHeight) const
{
    // Frames are stacked downwards: frame 3 of 20-unit frames at y 5 is 65 units down, which is
    // row 130 at scale 2.
    const double unitsDown = y + static_cast<double>(frame) * frameHeight;
    return pixel(static_cast<int>(std::floor(x * pixelsPerUnit)), static_cast<int>(std::floor(unitsDown * pixelsPerUnit)));
}

double DecodedPicture::brightestIn(double x, double y, double w, double h) const
{
    double brightest = 0;
    // Box edges are truncated to whole pixels, and each pixel is weighted by its alpha, so
    // transparent pixels count as dark.
    for (int row = static_cast<int>(y * pixelsPerUnit); row < static_cast<int>((y + h) * pixelsPerUnit); ++row)
        for (int column = static_cast<int>(x * pixelsPerUnit); column < static_cast<int>((x + w) * pixelsPerUnit);
             ++column) {
            const Rgba p = pixel(column, row);
            brightest = std::max(brightest, p.luminance() * p.a);
        }
    return brightest;
}

} // namespace bitmap_test
