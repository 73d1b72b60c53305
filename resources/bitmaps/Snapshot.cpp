/*
 * Renders the snapshot images that snapshotImages lists. Each entry's scale multiplies a 140 x 89
 * surface, and renderSnapshot draws a zoomed, shifted crop of the editor preview with a shaded
 * name band on top of it. The cairo context is destroyed before return, and the caller owns the
 * returned surface.
 */
#include "resources/bitmaps/Snapshot.h"

#include "resources/bitmaps/Colour.h"
#include "resources/bitmaps/EditorPreview.h"
#include "resources/bitmaps/Typeface.h"

namespace bitmaps {
namespace {

// Size at scale 1; the surface is kWidth * scale by kHeight * scale, so 280 x 178 at scale 2.
constexpr int kWidth = 140;
constexpr int kHeight = 89;
// The part of the editor shown: both rows of knobs with their captions, below the band that
// carries the name.
constexpr double kZoom = 0.38;
// Editor coordinates of the crop's top-left corner. At zoom 0.38, the 140 x 89 snapshot covers
// about 368 x 234 editor units starting there.
constexpr double kViewLeft = 196;
constexpr double kViewTop = 47;
// Band height in snapshot units: 22 pixels at scale 1, 44 at scale 2.
constexpr double kBand = 22;

} // namespace

const std::vector<SnapshotImage>& snapshotImages()
{
    // Built once on the first call and returned by reference afterwards.
    static const std::vector<SnapshotImage> images = {
        {"0CC5AD9220625BE2849759941E4717E7_snapshot.png", 1},
        {"0CC5AD9220625BE2849759941E4717E7_snapshot_2.0x.png", 2},
    };
    return images;
}

cairo_surface_t* renderSnapshot(const SnapshotImage& image)
{
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth * image.scale, kHeight * image.scale);
    cairo_t* cr = cairo_create(surface);
    // Scaling first keeps every later coordinate in scale-1 units, so the scale-2 image is the
    // same picture doubled.
    cairo_scale(cr, image.scale, image.scale);

    // The save and restore confine the zoom and shift to the preview, so the band below is drawn
    // in snapshot units.
    cairo_save(cr);
    cairo_scale(cr, kZoom, kZoom);
    // The shift comes after the zoom, so it is in editor units: editor point (196, 47) lands at
    // the surface's corner.
    cairo_translate(cr, -kViewLeft, -kViewTop);
    drawEditorPreview(cr);
    cairo_restore(cr);

    // The product's name on a band of shade along the top.
    cairo_rectangle(cr, 0, 0, kWidth, kBand);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, kBand);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0.09, 0.1, 0.12, 1.0);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0.05, 0.055, 0.065, 1.0);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    // A one-unit line under the band at 60% black.
    cairo_rectangle(cr, 0, kBand, kWidth, 1);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_fill(cr);
    const TextStyle name{11.0, Weight::Bold, 0.4};
    const TextStyle model{11.0, Weight::Regular, 1.6};
    const TextBox first = measureText(cr, "HALLMERE 2", name, 0, kBand / 2, Align::Left);
    const TextBox second = measureText(cr, "NUVO", model, 0, kBand / 2, Align::Left);
    // Both words were measured at x = 0 by their ink, so their widths plus a 6-unit gap give the
    // pair's width. With widths of 70 and 30, left = (140 - 70 - 6 - 30) / 2 = 17.
    const double left = (kWidth - first.width - 6 - second.width) / 2;
    drawText(cr, "HALLMERE 2", name, palette::brandText, left, kBand / 2, Align::Left);
    drawText(cr, "NUVO", model, palette::accent, left + first.width + 6, kBand / 2, Align::Left);

    // The surface outlives the context; the caller must destroy it.
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

} // namespace bitmaps
