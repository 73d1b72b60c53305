#pragma once
// Path and fill helpers shared by the pictures.

#include "resources/bitmaps/Colour.h"

#include <cairo.h>

namespace bitmaps {

struct Box
{
    double x, y, w, h;

    double right() const { return x + w; }
    double bottom() const { return y + h; }
    Box inset(double d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
    bool intersects(const Box& o) const { return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom(); }
};

constexpr double kPi = 3.14159265358979323846;

inline double radians(double degrees) { return degrees * kPi / 180.0; }

void roundedRect(cairo_t* cr, const Box& box, double radius);

// Fills the current path with a vertical gradient between the box's top and bottom.
void fillVertical(cairo_t* cr, const Box& box, const Colour& top, const Colour& bottom);

// A rounded box filled with a vertical gradient, with a one-pixel edge inside its bounds.
void shadedRoundedRect(cairo_t* cr, const Box& box, double radius, const Colour& top, const Colour& bottom,
                       const Colour& edge);

// A disc filled with a vertical gradient across its diameter, outlined in `edge`.
void shadedDisc(cairo_t* cr, double cx, double cy, double radius, const Colour& top, const Colour& bottom,
                const Colour& edge, double edgeWidth);

// A raised face: gradient fill, one-pixel edge and a faint light line along the top.
void raisedFace(cairo_t* cr, const Box& box, double radius, const Colour& top, const Colour& bottom,
                const Colour& edge);

// A recessed field: dark gradient, edge, and a lip of light along the bottom.
void sunkenField(cairo_t* cr, const Box& box, double radius, const Colour& top, const Colour& bottom,
                 const Colour& edge);

// A soft round glow (for lit lamps), fading from colour at the centre to nothing at radius.
void glow(cairo_t* cr, double cx, double cy, double radius, const Colour& colour);

// Ring segment between two radii from start to end (degrees, clockwise from 3 o'clock).
void ringSegment(cairo_t* cr, double cx, double cy, double innerRadius, double outerRadius, double startDeg,
                 double endDeg);

} // namespace bitmaps
