// Slider tracks and handles. The marks of the vertical tracks sit where the handle's middle
// stands for each labelled value, so the handle's line points at the value it sets.

#include "resources/bitmaps/Art.h"
#include "resources/bitmaps/EditorLayout.h"
#include "resources/bitmaps/Shapes.h"
#include "resources/bitmaps/Typeface.h"

#include <string>

namespace bitmaps::art {
namespace {

using namespace palette;

// The vertical tracks: a groove on the left, marks and labels to its right.
constexpr double kGrooveLeft = 9;
constexpr double kGrooveWidth = 5;
constexpr double kGrooveCentre = kGrooveLeft + kGrooveWidth / 2;
constexpr double kTickLeft = 16.5;
constexpr double kTickRight = 20.5;
constexpr double kLabelLeft = 23;

const TextStyle kScaleLabel{8.0, Weight::Regular};

void channel(cairo_t* cr, const Box& box, double radius)
{
    // Light lip along the lower side (the channel's shape one pixel lower), then the channel.
    roundedRect(cr, {box.x, box.y + 1, box.w, box.h}, radius);
    setSource(cr, grooveLip.withAlpha(0.8));
    cairo_fill(cr);
    roundedRect(cr, box, radius);
    setSource(cr, groove);
    cairo_fill(cr);
}

void mark(cairo_t* cr, double y, bool major, const std::string& label)
{
    cairo_move_to(cr, kTickLeft, y);
    cairo_line_to(cr, major ? kTickRight + 1 : kTickRight, y);
    setSource(cr, major ? sectionText : scaleText);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    drawText(cr, label, kScaleLabel, scaleText, kLabelLeft, y, Align::Left);
}

void verticalGroove(cairo_t* cr)
{
    channel(cr, {kGrooveLeft, layout::kVerticalFirstCentre - 4, kGrooveWidth,
                layout::kVerticalTravel + 8},
           2.0);
}

} // namespace

void flutterTrack(cairo_t* cr, int)
{
    channel(cr, {layout::kFlutterBarLeft, layout::kFlutterBarTop, layout::kFlutterBarRight - layout::kFlutterBarLeft,
                layout::kFlutterBarHeight},
           1.5);
}

void flutterHandle(cairo_t* cr, int)
{
    const Box body{3, 6, 14, 18};
    roundedRect(cr, {body.x - 0.5, body.y + 0.5, body.w + 1, body.h + 1}, 3.5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    raisedFace(cr, body, 3.0, handleTop, handleBottom, handleEdge);
    // Two pixels wide about the handle's middle, so it is crisp at both resolutions.
    cairo_rectangle(cr, 9, body.y + 3, 2, body.h - 6);
    setSource(cr, handleLine);
    cairo_fill(cr);
}

void decayTrack(cairo_t* cr, int)
{
    verticalGroove(cr);
    // One mark per octave of decay time, 32 s at the top down to 1/8 s, which carries the unit.
    static const char* const labels[9] = {"32", "16", "8", "4", "2", "1", "1/2", "1/4", "s"};
    for (int i = 0; i < 9; ++i)
        mark(cr, layout::decayMarkY(i), i == 5, labels[i]);
}

void wetTrack(cairo_t* cr, int)
{
    // The channel fills with the accent toward full wetness at the top.
    const Box fill{kGrooveLeft, layout::kVerticalFirstCentre - 4, kGrooveWidth, layout::kVerticalTravel + 8};
    verticalGroove(cr);
    roundedRect(cr, fill.inset(1.0), 1.5);
    fillVertical(cr, fill, accent.withAlpha(0.85), accentDeep.withAlpha(0.0));
    for (int i = 0; i <= 10; ++i)
        mark(cr, layout::wetMarkY(i), i == 0 || i == 5 || i == 10, i == 10 ? "0 %" : std::to_string(100 - 10 * i));
}

void verticalHandle(cairo_t* cr, int)
{
    const Box cap{kGrooveCentre - 9.5, 2, 19, 12};
    roundedRect(cr, {cap.x - 0.5, cap.y + 0.5, cap.w + 1, cap.h + 1}, 3.5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    raisedFace(cr, cap, 3.0, handleTop, handleBottom, handleEdge);
    // The line across the track marks the handle's middle.
    cairo_rectangle(cr, cap.x + 2.5, layout::kVerticalFirstCentre - 1, cap.w - 5, 2);
    setSource(cr, handleLine);
    cairo_fill(cr);
}

} // namespace bitmaps::art
