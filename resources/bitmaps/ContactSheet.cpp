/*
 * Builds one image of every rendered picture for people to inspect. arrange sorts the pictures by
 * frame height and flows them left to right into rows across a sheet 1180 units wide, returning
 * cell positions and, through a reference, the sheet's height. makeContactSheet sizes a surface
 * from that height times the scale, paints a checkerboard, then copies the chosen frames of each
 * strip unsmoothed, with one device pixel per image pixel, and writes a label under each cell.
 * framesToShow and labelOf are called both when sizing cells and when drawing, so the layout and
 * the drawing agree.
 */
#include "resources/bitmaps/ContactSheet.h"

#include "resources/bitmaps/Colour.h"
#include "resources/bitmaps/Typeface.h"

#include <algorithm>
#include <string>

namespace bitmaps {
namespace {

constexpr double kSheetWidth = 1180;
constexpr double kMargin = 16;
constexpr double kGap = 18;
constexpr double kFrameGap = 6;
constexpr double kLabelHeight = 26;

// Which frames of a strip to show: all of a short strip, five along a knob's sweep.
std::vector<int> framesToShow(const PictureSpec& spec)
{
    // Strips of up to four frames show every frame; a strip of zero frames shows none, and its
    // cell width then comes from the label alone.
    if (spec.frames <= 4) {
        std::vector<int> all(static_cast<std::size_t>(spec.frames));
        for (int i = 0; i < spec.frames; ++i)
            all[static_cast<std::size_t>(i)] = i;
        return all;
    }
    const int last = spec.frames - 1;
    // The frames are integer fractions of the last index: with 136 frames, last is 135 and the
    // frames shown are 0, 33, 67, 101 and 135.
    return {0, last / 4, last / 2, 3 * last / 4, last};
}

std::string labelOf(const PictureSpec& spec)
{
    // The label is the picture name, then width x height, then a frame count only for strips of
    // more than one frame, each part separated by two spaces.
    std::string label = std::string(spec.bitmap) + "  " + std::to_string(spec.width) + "x" + std::to_string(spec.height);
    if (spec.frames > 1)
        label += "  " + std::to_string(spec.frames) + " frames";
    return label;
}

// Wide enough for the frames shown and for the label (about 5 pixels a letter).
double cellWidth(const PictureSpec& spec)
{
    const double n = static_cast<double>(framesToShow(spec).size());
    // For example, five frames 60 wide take 5 * 60 + 4 * 6 = 324, while a 24-letter label needs
    // 120, so the cell is 324 wide.
    return std::max(n * spec.width + (n - 1) * kFrameGap, 5.0 * static_cast<double>(labelOf(spec).size()));
}

struct Placed
{
    // Points into the caller's vector, which must outlive the returned placements.
    const RenderedPicture* picture;
    double x, y;
};

// Rows of pictures, tallest first so that rows hold pictures of like height, left to right,
// wrapping at the sheet's width.
std::vector<Placed> arrange(const std::vector<RenderedPicture>& pictures, double& height)
{
    // Pointers are sorted instead of the pictures, leaving the caller's vector untouched; the
    // stable sort keeps catalogue order among pictures of equal height.
    std::vector<const RenderedPicture*> order;
    for (const RenderedPicture& picture : pictures)
        order.push_back(&picture);
    std::stable_sort(order.begin(), order.end(), [](const RenderedPicture* a, const RenderedPicture* b) {
        return a->spec->frameHeight() > b->spec->frameHeight();
    });
    std::vector<Placed> placed;
    double x = kMargin, y = kMargin, rowHeight = 0;
    for (const RenderedPicture* picture : order) {
        const double w = cellWidth(*picture->spec);
        const double h = picture->spec->frameHeight() + kLabelHeight;
        // A cell wraps to a new row when it would pass x 1164. A cell already at the left margin
        // never wraps, so an over-wide cell gets a row of its own rather than looping.
        if (x + w > kSheetWidth - kMargin && x > kMargin) {
            x = kMargin;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        placed.push_back({picture, x, y});
        x += w + kGap;
        rowHeight = std::max(rowHeight, h);
    }
    // The height covers the last row plus the bottom margin.
    height = y + rowHeight + kMargin;
    return placed;
}

void checkerboard(cairo_t* cr, double width, double height)
{
    cairo_set_source_rgb(cr, 0.105, 0.115, 0.13);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.14, 0.15, 0.17);
    for (double y = 0; y < height; y += 8)
        for (double x = (static_cast<int>(y / 8) % 2) * 8; x < width; x += 16)
            cairo_rectangle(cr, x, y, 8, 8);
    cairo_fill(cr);
}

} // namespace

cairo_surface_t* makeContactSheet(const std::vector<RenderedPicture>& pictures, int scale)
{
    double height = 0;
    const std::vector<Placed> placed = arrange(pictures, height);
    // The surface is in device pixels (sheet units times scale); the height is truncated to whole
    // units first. The caller must destroy the returned surface.
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kSheetWidth) * scale,
                                                        static_cast<int>(height) * scale);
    cairo_t* cr = cairo_create(sheet);
    cairo_scale(cr, scale, scale);
    checkerboard(cr, kSheetWidth, height);
    for (const Placed& p : placed) {
        const PictureSpec& spec = *p.picture->spec;
        // Scale 2 reads the double-resolution images; any other scale reads the single ones.
        cairo_surface_t* image = scale == 2 ? p.picture->twice : p.picture->single;
        double x = p.x;
        for (int frame : framesToShow(spec)) {
            // The image's own pixels, one device pixel per image pixel.
            cairo_save(cr);
            cairo_rectangle(cr, x, p.y, spec.width, spec.frameHeight());
            cairo_clip(cr);
            // The strip's frames are stacked vertically, so shifting up by frame * frameHeight
            // brings the wanted frame into the clipped cell.
            cairo_translate(cr, x, p.y - static_cast<double>(frame) * spec.frameHeight());
            // Undoing the sheet scale maps each image pixel to one device pixel, and the nearest
            // filter keeps the pixels unblended.
            cairo_scale(cr, 1.0 / scale, 1.0 / scale);
            cairo_set_source_surface(cr, image, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
            cairo_restore(cr);
            x += spec.width + kFrameGap;
        }
        // The label sits 11 units under the frames, inside the 26 units reserved for it in the row
        // height.
        drawText(cr, labelOf(spec), {9.0, Weight::Regular}, Colour::hex(0xc8d0d8), p.x, p.y + spec.frameHeight() + 11,
                 Align::Left);
    }
    cairo_destroy(cr);
    cairo_surface_flush(sheet);
    return sheet;
}

} // namespace bitmaps
