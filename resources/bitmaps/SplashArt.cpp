// The about screen laid over the whole editor: maker, product, version and the notice that
// this is a VST 3 plug-in, in plain text (no third-party logo).

#include "resources/bitmaps/Art.h"
#include "resources/bitmaps/EditorLayout.h"
#include "resources/bitmaps/Shapes.h"
#include "resources/bitmaps/Typeface.h"

namespace bitmaps::art {
namespace {

using namespace palette;
namespace L = layout;

constexpr double kMiddle = L::kWidth / 2;

// Rings spreading from behind the name, like a sound filling a room.
void rings(cairo_t* cr, double cx, double cy)
{
    for (int k = 0; k < 14; ++k) {
        const double radius = 46 + k * 24.0;
        cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
        setSource(cr, accent.withAlpha(0.16 * (1.0 - k / 14.0)));
        cairo_set_line_width(cr, k % 3 == 0 ? 1.4 : 0.8);
        cairo_stroke(cr);
    }
}

// The maker's mark: three arcs opening to the right, as echoes leaving a wall.
void makerMark(cairo_t* cr, double x, double y)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = 0; k < 3; ++k) {
        cairo_arc(cr, x, y, 3.0 + k * 3.5, radians(-50), radians(50));
        setSource(cr, accent.withAlpha(1.0 - k * 0.28));
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
    cairo_arc(cr, x - 1.0, y, 1.6, 0, 2 * kPi);
    setSource(cr, accent);
    cairo_fill(cr);
}

} // namespace

void splash(cairo_t* cr, int)
{
    cairo_rectangle(cr, 0, 0, L::kWidth, L::kHeight);
    fillVertical(cr, {0, 0, L::kWidth, L::kHeight}, Colour::hex(0x1b2029), Colour::hex(0x0b0d10));
    rings(cr, kMiddle, 196);
    // Darken the edges so the eye stays in the middle.
    cairo_pattern_t* vignette = cairo_pattern_create_radial(kMiddle, 210, 120, kMiddle, 210, 420);
    cairo_pattern_add_color_stop_rgba(vignette, 0, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(vignette, 1, 0, 0, 0, 0.55);
    cairo_set_source(cr, vignette);
    cairo_paint(cr);
    cairo_pattern_destroy(vignette);

    const TextStyle maker{11.0, Weight::Bold, 4.0};
    const TextBox makerInk = measureText(cr, "CORVANE", maker, kMiddle, 92, Align::Centre);
    makerMark(cr, makerInk.x - 16, 92);
    drawText(cr, "CORVANE", maker, captionText, kMiddle, 92, Align::Centre);

    drawText(cr, "HALLMERE 2", {42.0, Weight::Bold, 1.5}, brandText, kMiddle, 182, Align::Centre);
    drawText(cr, "NUVO", {24.0, Weight::Regular, 14.0}, accent, kMiddle, 226, Align::Centre);
    drawText(cr, "STEREO REVERB", {10.0, Weight::Bold, 3.0}, captionText, kMiddle, 262, Align::Centre);
    drawText(cr, "Version 2.2.0", {11.0, Weight::Regular}, unitText, kMiddle, 284, Align::Centre);

    cairo_move_to(cr, kMiddle - 120, 392.5);
    cairo_line_to(cr, kMiddle + 120, 392.5);
    setSource(cr, rule);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    drawText(cr, "VST 3 plug-in", {11.0, Weight::Bold, 0.4}, sectionText, kMiddle, 410, Align::Centre);
    drawText(cr, "VST is a registered trademark of Steinberg Media Technologies GmbH.", {9.0, Weight::Regular},
             unitText, kMiddle, 427, Align::Centre);
    drawText(cr, "Click anywhere to close", {9.0, Weight::Regular}, faceTextDim, kMiddle, 456, Align::Centre);
}

} // namespace bitmaps::art
