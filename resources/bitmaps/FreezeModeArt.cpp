// The freeze block's four-state picture: a grid of four mode fields around the small mode
// knob, one field lit per freeze mode (0 Off, 1 Sustain, 2 Replace, 3 Add More).

#include "resources/bitmaps/Art.h"
#include "resources/bitmaps/Shapes.h"
#include "resources/bitmaps/Typeface.h"

namespace bitmaps::art {
namespace {

using namespace palette;

struct Field
{
    Box box;
    const char* caption;
    double textX;
};

// Quarters as the click areas lie: Off top left, Sustain top right, Add More bottom left,
// Replace bottom right.
constexpr double kHoleX = 65, kHoleY = 20, kHoleRadius = 11.5;
const Field kOff{{1, 1, 63, 18}, "Off", 30};
const Field kSustain{{66, 1, 63, 18}, "Sustain", 100};
const Field kAddMore{{1, 21, 63, 18}, "Add More", 30};
const Field kReplace{{66, 21, 63, 18}, "Replace", 100};

// Freeze mode number to its field.
const Field* const kFieldOfMode[4] = {&kOff, &kSustain, &kReplace, &kAddMore};

void drawField(cairo_t* cr, const Field& field, bool lit)
{
    if (lit)
        raisedFace(cr, field.box, 3.0, accentBright, accent, accentDeep);
    else
        raisedFace(cr, field.box, 3.0, faceDarkTop, faceDarkBottom, faceEdgeDark);
    drawText(cr, field.caption, {8.0, Weight::Bold, 0.2}, lit ? onAccentText : faceText, field.textX,
             field.box.y + 9, Align::Centre);
}

} // namespace

void freezeMode(cairo_t* cr, int frame)
{
    // Everything outside a round hole for the mode knob.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, 130, 40);
    cairo_new_sub_path(cr);
    cairo_arc(cr, kHoleX, kHoleY, kHoleRadius, 0, 2 * kPi);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    for (const Field* field : kFieldOfMode)
        drawField(cr, *field, field == kFieldOfMode[frame]);
    cairo_restore(cr);
    // The hole's rim, a dark socket for the knob.
    cairo_arc(cr, kHoleX, kHoleY, kHoleRadius - 0.5, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
    cairo_fill(cr);
}

} // namespace bitmaps::art
