#pragma once
// Captions through Pango on cairo with one pinned face, Liberation Sans, unhinted, so that the
// pictures come out the same on every machine that has the face (and at 2x exactly twice as big).

#include "resources/bitmaps/Colour.h"

#include <cairo.h>
#include <string>

namespace bitmaps {

enum class Weight { Regular, Bold };
enum class Align { Left, Centre, Right };

struct TextStyle
{
    double size;                 // em size in user units (pixels at 1x)
    Weight weight = Weight::Regular;
    double tracking = 0.0;       // extra space between letters, user units
};

// Extent of the ink a text leaves, in user units relative to the point it was placed at.
struct TextBox
{
    double x, y, width, height;
};

// Loads the face through a private fontconfig set that holds nothing else; throws when the
// face is not installed. Called once before drawing.
void loadTypeface();

// Draws text with the middle of its capitals at y (so captions line up with controls by their
// centres); x is the left end, the middle or the right end by align. Returns the ink box.
TextBox drawText(cairo_t* cr, const std::string& text, const TextStyle& style, const Colour& colour,
                 double x, double y, Align align);

// Ink box the same call would leave, without drawing.
TextBox measureText(cairo_t* cr, const std::string& text, const TextStyle& style, double x, double y,
                    Align align);

} // namespace bitmaps
