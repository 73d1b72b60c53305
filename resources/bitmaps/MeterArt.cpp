// The lit bars of the level meters, 16 x 445: the editor shows the part below the level.
// Fast meters in full colour, slow meters in pale tints behind them; above 0 dB the bars
// turn warm.

#include "resources/bitmaps/Art.h"
#include "resources/bitmaps/EditorLayout.h"
#include "resources/bitmaps/Shapes.h"

namespace bitmaps::art {
namespace {

using namespace palette;

constexpr double kHeight = layout::kMeterHeight;

// Offsets along the bar (0 at the top) of levels in dB.
constexpr double offsetOf(double decibels) { return (layout::meterMarkY(decibels) - layout::kMeterTop) / kHeight; }

Colour paler(const Colour& c, const Colour& tint)
{
    // Mixed toward the pale tint, and as see-through as the tint.
    return {c.r + (tint.r - c.r) * 0.6, c.g + (tint.g - c.g) * 0.6, c.b + (tint.b - c.b) * 0.6, tint.a};
}

void bar(cairo_t* cr, const Colour& low, const Colour& high, bool pale, const Colour& tint)
{
    auto tone = [&](const Colour& c) { return pale ? paler(c, tint) : c; };
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, kHeight);
    const double zero = offsetOf(0);
    addStop(gradient, 0, tone(meterClip));
    addStop(gradient, offsetOf(12), tone(meterHot));
    addStop(gradient, zero - 0.0005, tone(meterHot));
    addStop(gradient, zero, tone(high));
    addStop(gradient, 1, tone(low));
    // The bar, with one-pixel gaps every three pixels like a column of lamps.
    cairo_save(cr);
    for (double y = 0; y < kHeight; y += 3)
        cairo_rectangle(cr, 3, y, 10, 2);
    cairo_clip(cr);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    // A little shine down the left side of the column.
    cairo_rectangle(cr, 4, 0, 2, kHeight);
    cairo_set_source_rgba(cr, 1, 1, 1, pale ? 0.05 : 0.14);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace

void meterBlue(cairo_t* cr, int) { bar(cr, meterBlueLow, meterBlueHigh, false, meterPaleBlue); }
void meterLightBlue(cairo_t* cr, int) { bar(cr, meterBlueLow, meterBlueHigh, true, meterPaleBlue); }
void meterGreen(cairo_t* cr, int) { bar(cr, meterGreenLow, meterGreenHigh, false, meterPaleGreen); }
void meterLightGreen(cairo_t* cr, int) { bar(cr, meterGreenLow, meterGreenHigh, true, meterPaleGreen); }

} // namespace bitmaps::art
