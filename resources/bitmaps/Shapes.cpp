/*
 * Path and fill helpers built on cairo. roundedRect and ringSegment only add a closed sub-path for
 * the caller to use. The other helpers fill or stroke what they build, which consumes the current
 * path. fillVertical fills whatever path is current, so its box sets only the gradient's extent.
 */
#include "resources/bitmaps/Shapes.h"

#include <algorithm>

namespace bitmaps {

void roundedRect(cairo_t* cr, const Box& box, double radius)
{
    // The radius is capped at half the smaller side: a 20 × 20 box asked for radius 15 gets 10, a
    // circle rather than overlapping arcs.
    const double r = std::min({radius, box.w / 2, box.h / 2});
    // Starts a new sub-path so the first arc does not draw a line from an earlier current point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, box.right() - r, box.y + r, r, radians(-90), 0);
    cairo_arc(cr, box.right() - r, box.bottom() - r, r, 0, radians(90));
    cairo_arc(cr, box.x + r, box.bottom() - r, r, radians(90), radians(180));
    cairo_arc(cr, box.x + r, box.y + r, r, radians(180), radians(270));
    cairo_close_path(cr);
}

void fillVertical(cairo_t* cr, const Box& box, const Colour& top, const Colour& bottom)
{
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, box.y, 0, box.bottom());
    addStop(gradient, 0, top);
    addStop(gradient, 1, bottom);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

void shadedRoundedRect(cairo_t* cr, const Box& box, double radius, const Colour& top, const Colour& bottom,
                       const Colour& edge)
{
    // Inset by half a pixel so the one-pixel edge stroke lies wholly inside the box. The gradient
    // still spans the full box.
    roundedRect(cr, box.inset(0.5), radius);
    fillVertical(cr, box, top, bottom);
    // The fill consumed the path, so it is built again for the stroke.
    roundedRect(cr, box.inset(0.5), radius);
    setSource(cr, edge);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

void shadedDisc(cairo_t* cr, double cx, double cy, double radius, const Colour& top, const Colour& bottom,
                const Colour& edge, double edgeWidth)
{
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    fillVertical(cr, {cx - radius, cy - radius, 2 * radius, 2 * radius}, top, bottom);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    setSource(cr, edge);
    cairo_set_line_width(cr, edgeWidth);
    cairo_stroke(cr);
}

void raisedFace(cairo_t* cr, const Box& box, double radius, const Colour& top, const Colour& bottom,
                const Colour& edge)
{
    shadedRoundedRect(cr, box, radius, top, bottom, edge);
    // Light catching the top edge.
    cairo_save(cr);
    // The clip one pixel inside the edge cuts the light line where the corners curve. The radius
    // shrinks with the inset and never goes below zero.
    roundedRect(cr, box.inset(1.0), std::max(radius - 0.5, 0.0));
    cairo_clip(cr);
    // At the 1.0 width left by shadedRoundedRect, a line at y + 1.5 covers exactly the pixel row
    // from y + 1 to y + 2.
    cairo_move_to(cr, box.x + radius, box.y + 1.5);
    cairo_line_to(cr, box.right() - radius, box.y + 1.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.10);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void sunkenField(cairo_t* cr, const Box& box, double radius, const Colour& top, const Colour& bottom,
                 const Colour& edge)
{
    // Lip of light below the field, as if cut into the panel.
    roundedRect(cr, {box.x, box.y + 1, box.w, box.h - 1}, radius);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
    cairo_fill(cr);
    // The body ends one pixel above the lip's bottom, so only the lip's last row shows. For a
    // 20-high field the lip spans 1–20 and the body 0–19, leaving row 19–20 light.
    const Box body{box.x, box.y, box.w, box.h - 1};
    shadedRoundedRect(cr, body, radius, top, bottom, edge);
}

void glow(cairo_t* cr, double cx, double cy, double radius, const Colour& colour)
{
    // The same colour fades to alpha 0 at the radius, so the glow blends into any ground.
    cairo_pattern_t* halo = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    addStop(halo, 0, colour);
    addStop(halo, 1, colour.withAlpha(0));
    cairo_set_source(cr, halo);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(halo);
}

void ringSegment(cairo_t* cr, double cx, double cy, double innerRadius, double outerRadius, double startDeg,
                 double endDeg)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, outerRadius, radians(startDeg), radians(endDeg));
    // The outer arc runs forward and the inner arc runs back, so the closed path traces the band
    // once and fills as a solid band.
    cairo_arc_negative(cr, cx, cy, innerRadius, radians(endDeg), radians(startDeg));
    cairo_close_path(cr);
}

} // namespace bitmaps
