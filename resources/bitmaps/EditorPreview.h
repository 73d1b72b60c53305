#pragma once
// A stand-in of the editor window drawn from the pictures at their views' places, with the
// start values of the parameters and some meter levels: to judge how the art fits together
// and to make the bundle's snapshot images.

#include <cairo.h>

namespace bitmaps {

// Draws the 564 x 475 window at the current origin, in single-resolution units.
void drawEditorPreview(cairo_t* cr);

} // namespace bitmaps
