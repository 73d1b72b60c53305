// Dark fields behind menus and value texts, and the grey unit symbols under the mini knob.

#include "resources/bitmaps/Art.h"
#include "resources/bitmaps/Shapes.h"
#include "resources/bitmaps/Typeface.h"

namespace bitmaps::art {

using namespace palette;

void presetsField(cairo_t* cr, int)
{
    sunkenField(cr, {0, 0, 125, 20}, 3.5, fieldTop, fieldBottom, fieldEdge);
    // The menu's drop mark at the right end, clear of the centred preset name.
    cairo_move_to(cr, 113.5, 8.2);
    cairo_line_to(cr, 119.5, 8.2);
    cairo_line_to(cr, 116.5, 11.8);
    cairo_close_path(cr);
    setSource(cr, accent);
    cairo_fill(cr);
}

void valueField(cairo_t* cr, int)
{
    sunkenField(cr, {0, 0, 40, 20}, 3.5, fieldTop, fieldBottom, fieldEdge);
}

void noteSymbol(cairo_t* cr, int)
{
    // An eighth note, inside the mini knob's open middle (radius 10 around 11, 11).
    cairo_save(cr);
    cairo_translate(cr, 8.9, 14.6);
    cairo_rotate(cr, radians(-22));
    cairo_scale(cr, 3.3, 2.4);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    setSource(cr, symbolGrey);
    cairo_fill(cr);
    cairo_rectangle(cr, 11.35, 5.0, 1.2, 9.3);
    cairo_fill(cr);
    // The flag.
    cairo_move_to(cr, 12.55, 5.0);
    cairo_curve_to(cr, 13.2, 7.4, 16.4, 8.0, 15.2, 11.6);
    cairo_curve_to(cr, 15.0, 9.6, 13.8, 8.8, 12.55, 8.6);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void msSymbol(cairo_t* cr, int)
{
    drawText(cr, "ms", {9.5, Weight::Bold}, symbolGrey, 11, 11.4, Align::Centre);
}

} // namespace bitmaps::art
