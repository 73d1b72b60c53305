// Ring knobs (a light ring open at the bottom with a dark value arc) and the freeze block's
// small mode knob.

#include "resources/bitmaps/Art.h"
#include "resources/bitmaps/EditorLayout.h"
#include "resources/bitmaps/Shapes.h"
#include "resources/bitmaps/Typeface.h"

#include <cmath>

namespace bitmaps::art {
namespace {

using namespace palette;

struct Ring
{
    double centre;
    double inner;
    double outer;
};

// The value ring: light track over the whole sweep, the dark arc up to this frame's angle.
// Square ends keep the arc's end exactly on its angle.
void valueRing(cairo_t* cr, const Ring& ring, int frame)
{
    const double c = ring.centre;
    const double start = layout::kRingStart;
    const double stop = layout::kRingStart + layout::kRingRange;

    // A dark bed one pixel wider than the ring, so it reads on any ground.
    ringSegment(cr, c, c, ring.inner - 0.75, ring.outer + 0.75, start - 1.5, stop + 1.5);
    setSource(cr, ringEdge);
    cairo_fill(cr);

    ringSegment(cr, c, c, ring.inner, ring.outer, start, stop);
    const double across = 2 * ring.outer;
    fillVertical(cr, {c - ring.outer, c - ring.outer, across, across}, ringTrack, Colour::hex(0xa9b0b9));

    if (frame > 0) {
        ringSegment(cr, c, c, ring.inner, ring.outer, start, layout::ringEnd(frame));
        setSource(cr, ringArc);
        cairo_fill(cr);
    }
}

} // namespace

void knob3(cairo_t* cr, int frame)
{
    constexpr double c = 30;
    // Shadow under the face, then the light face that carries the value text.
    for (int i = 0; i < 4; ++i) {
        cairo_arc(cr, c, c + 1.2, 22.6 - i * 0.5, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.16);
        cairo_fill(cr);
    }
    shadedDisc(cr, c, c, 21.5, knobFaceTop, knobFaceBottom, knobFaceRim, 1.0);
    // A soft highlight in the upper half; the middle stays plain for the value text.
    cairo_arc(cr, c, c, 20.5, radians(200), radians(340));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);

    valueRing(cr, {c, 24.5, 29.0}, frame);
}

void knobMini(cairo_t* cr, int frame)
{
    constexpr double c = 16;
    // A thin dark lining inside the ring; the middle stays open (alpha 0) for the symbol below.
    cairo_arc(cr, c, c, 11.6, 0, 2 * kPi);
    cairo_arc_negative(cr, c, c, 10.6, 2 * kPi, 0);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    valueRing(cr, {c, 12.25, 15.25}, frame);
}

void freezeKnob(cairo_t* cr, int frame)
{
    constexpr double c = 10;
    cairo_arc(cr, c, c + 0.6, 9.4, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_fill(cr);
    shadedDisc(cr, c, c, 8.6, Colour::hex(0x3e4550), Colour::hex(0x1e2227), faceEdgeDark, 0.8);
    cairo_arc(cr, c, c, 7.7, radians(205), radians(335));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);

    drawText(cr, "F", {8.0, Weight::Bold}, Colour::hex(0xdfe5ea), c - 0.2, c, Align::Centre);

    // The pointer: a lit dot toward the selected mode.
    const double angle = radians(layout::freezePointer(frame));
    const double px = c + 6.2 * std::cos(angle);
    const double py = c + 6.2 * std::sin(angle);
    glow(cr, px, py, 3.2, accent.withAlpha(0.5));
    cairo_arc(cr, px, py, 1.5, 0, 2 * kPi);
    setSource(cr, accentBright);
    cairo_fill(cr);
}

} // namespace bitmaps::art
