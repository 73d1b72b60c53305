// Kick buttons of 20 x 20 with a drawn sign: chevrons for presets, rooms, undo and redo, and
// arrows for copying between the parameter sets. Frame 0 at rest, frame 1 pressed.

#include "resources/bitmaps/Art.h"
#include "resources/bitmaps/Shapes.h"

namespace bitmaps::art {
namespace {

using namespace palette;

enum class Face { Normal, Dark };
enum class Direction { Left, Right };

void face(cairo_t* cr, Face kind, bool pressed)
{
    const Box box{0, 0, 20, 20};
    if (pressed)
        raisedFace(cr, box, 3.0, facePressedTop, facePressedBottom, faceEdgeDark);
    else if (kind == Face::Dark)
        raisedFace(cr, box, 3.0, faceDarkTop, faceDarkBottom, faceEdgeDark);
    else
        raisedFace(cr, box, 3.0, faceTop, faceBottom, faceEdgeDark);
}

const Colour& signColour(bool pressed) { return pressed ? accentBright : faceText; }

// Strokes the sign's path with round ends and corners, lit while pressed.
void strokeSign(cairo_t* cr, bool pressed, double width)
{
    setSource(cr, signColour(pressed));
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Mirrors the drawing for a sign that points right.
void orient(cairo_t* cr, Direction direction)
{
    if (direction == Direction::Right) {
        cairo_translate(cr, 20, 0);
        cairo_scale(cr, -1, 1);
    }
}

void chevronButton(cairo_t* cr, int frame, Face kind, Direction direction)
{
    const bool pressed = frame == 1;
    face(cr, kind, pressed);
    cairo_save(cr);
    orient(cr, direction);
    cairo_move_to(cr, 11.6, 5.6);
    cairo_line_to(cr, 7.2, 10);
    cairo_line_to(cr, 11.6, 14.4);
    cairo_restore(cr);
    strokeSign(cr, pressed, 1.8);
}

void arrowButton(cairo_t* cr, int frame, Direction direction)
{
    const bool pressed = frame == 1;
    face(cr, Face::Normal, pressed);
    cairo_save(cr);
    orient(cr, direction);
    cairo_move_to(cr, 14.5, 10);
    cairo_line_to(cr, 7.5, 10);
    cairo_move_to(cr, 9.8, 6.6);
    cairo_line_to(cr, 5.8, 10);
    cairo_line_to(cr, 9.8, 13.4);
    cairo_restore(cr);
    strokeSign(cr, pressed, 1.6);
}

} // namespace

void previous(cairo_t* cr, int frame) { chevronButton(cr, frame, Face::Normal, Direction::Left); }
void next(cairo_t* cr, int frame) { chevronButton(cr, frame, Face::Normal, Direction::Right); }
void undo(cairo_t* cr, int frame) { chevronButton(cr, frame, Face::Dark, Direction::Left); }
void redo(cairo_t* cr, int frame) { chevronButton(cr, frame, Face::Dark, Direction::Right); }
void copyToA(cairo_t* cr, int frame) { arrowButton(cr, frame, Direction::Left); }
void copyToB(cairo_t* cr, int frame) { arrowButton(cr, frame, Direction::Right); }

} // namespace bitmaps::art
