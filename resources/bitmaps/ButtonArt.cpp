// Switches with captions or letters: off and on frames, and the about button's face.

#include "resources/bitmaps/Art.h"
#include "resources/bitmaps/Shapes.h"
#include "resources/bitmaps/Typeface.h"

#include <string>

namespace bitmaps::art {
namespace {

using namespace palette;

// Caption style shared by the bypass and about buttons; the option buttons use the smaller
// kTwoLineCaption so that two lines fit in 35 pixels.
const TextStyle kButtonCaption{8.0, Weight::Bold, 0.6};
const TextStyle kTwoLineCaption{7.0, Weight::Bold, 0.5};

// Unlit face used by every switch here. It makes the same raisedFace call with 3.0 as litFace, so
// the two states differ only in colour.
void plainFace(cairo_t* cr, const Box& box)
{
    raisedFace(cr, box, 3.0, faceTop, faceBottom, faceEdgeDark);
}

// Lit face with the accent colours; only the letter switches use it.
void litFace(cairo_t* cr, const Box& box)
{
    raisedFace(cr, box, 3.0, accentBright, accent, accentDeep);
}

// A round lamp: dark when off, accent with a halo when on.
void lamp(cairo_t* cr, double cx, double cy, bool lit, const Colour& colour)
{
    // The halo goes down first so the lamp body, 2 pixels in radius, covers its centre; the halo
    // spreads to radius 5.
    if (lit)
        glow(cr, cx, cy, 5.0, colour.withAlpha(0.45));
    cairo_arc(cr, cx, cy, 2.0, 0, 2 * kPi);
    setSource(cr, lit ? colour : ledOff);
    // Keeps the circle path so the same outline can be stroked dark after the fill.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    if (lit) {
        // A small white highlight, shifted 0.5 left and 0.6 up from the centre, is drawn only when
        // lit.
        cairo_arc(cr, cx - 0.5, cy - 0.6, 0.8, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
        cairo_fill(cr);
    }
}

// An option button of 40 x 35: a lamp bar along the top and a caption of two lines.
void optionButton(cairo_t* cr, bool on, const std::string& first, const std::string& second)
{
    plainFace(cr, {0, 0, 40, 35});
    // The bar runs from x 13 to 27 and y 5 to 8, so its centre (20, 6.5) is where the glow is
    // drawn, and a glow of radius 6 reaches only y 0.5.
    const Box bar{13, 5, 14, 3};
    if (on)
        glow(cr, 20, 6.5, 6.0, accent.withAlpha(0.4)); // kept off the frame's edge
    roundedRect(cr, bar, 1.5);
    setSource(cr, on ? accent : ledOff);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    const Colour text = on ? brandText : faceText;
    // Both lines are centred on x 20, the middle of the 40-pixel face, at y 17 and 26.5.
    drawText(cr, first, kTwoLineCaption, text, 20, 17.0, Align::Centre);
    drawText(cr, second, kTwoLineCaption, text, 20, 26.5, Align::Centre);
}

// A 20 x 20 letter switch: dark with a grey letter, or lit with a dark letter.
void letterSwitch(cairo_t* cr, const std::string& letter, bool lit)
{
    const Box box{0, 0, 20, 20};
    if (lit)
        litFace(cr, box);
    else
        plainFace(cr, box);
    drawText(cr, letter, {10.5, Weight::Bold}, lit ? onAccentText : faceTextDim, 10, 10, Align::Centre);
}

} // namespace

void bypass(cairo_t* cr, int frame)
{
    // Only frame 1 is on; every other frame number draws the off state.
    const bool on = frame == 1;
    const Box box{0, 0, 56, 20};
    if (on)
        raisedFace(cr, box, 3.0, bypassTop, bypassBottom, bypassEdge);
    else
        plainFace(cr, box);
    lamp(cr, 9.5, 10, on, Colour::hex(0xffe4de));
    // The caption is centred at x 32, to the right of the lamp at x 9.5.
    drawText(cr, "BYPASS", kButtonCaption, on ? Colour::hex(0xffffff) : faceText, 32, 10, Align::Centre);
}

void freezeHiLo(cairo_t* cr, int frame) { optionButton(cr, frame == 1, "LOCK", "HI/LO"); }
void wetOnly(cairo_t* cr, int frame) { optionButton(cr, frame == 1, "MUTE", "DRY"); }
void keepEchos(cairo_t* cr, int frame) { optionButton(cr, frame == 1, "KEEP", "ECHOS"); }

void sync(cairo_t* cr, int frame)
{
    const bool on = frame == 1;
    plainFace(cr, {0, 0, 40, 20});
    lamp(cr, 8.5, 10, on, accent);
    drawText(cr, "SYNC", {7.5, Weight::Bold, 0.5}, on ? brandText : faceText, 24, 10, Align::Centre);
}

void letterS(cairo_t* cr, int frame) { letterSwitch(cr, "S", frame == 1); }
// A is lit at frame 0, while S and B are lit at frame 1.
void letterA(cairo_t* cr, int frame) { letterSwitch(cr, "A", frame == 0); }
void letterB(cairo_t* cr, int frame) { letterSwitch(cr, "B", frame == 1); }

void roomTone(cairo_t* cr, int frame)
{
    const Box well{0, 0, 65, 20};
    sunkenField(cr, well, 3.5, fieldTop, fieldBottom, fieldEdge);
    const bool tone = frame == 1;
    // The well holds two halves 30.5 wide, x 2 to 32.5 and 32.5 to 63. Frame 0 lights the left
    // half (ROOM), and frame 1 lights the right half (TONE).
    const Box lit = tone ? Box{32.5, 2, 30.5, 15} : Box{2, 2, 30.5, 15};
    raisedFace(cr, lit, 2.5, accentBright, accent, accentDeep);
    const TextStyle style{7.0, Weight::Bold, 0.4};
    // Each word is centred in its half (2 + 30.5 / 2 = 17.25, 32.5 + 15.25 = 47.75). The lit word
    // is dark on the accent; the other is dim.
    drawText(cr, "ROOM", style, tone ? faceTextDim : onAccentText, 17.25, 9.5, Align::Centre);
    drawText(cr, "TONE", style, tone ? onAccentText : faceTextDim, 47.75, 9.5, Align::Centre);
}

// The frame number is ignored: the about button has a single look.
void about(cairo_t* cr, int)
{
    plainFace(cr, {0, 0, 56, 20});
    // A small "i" in a ring beside the caption.
    cairo_arc(cr, 10, 10, 4.6, 0, 2 * kPi);
    setSource(cr, accent);
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
    // The stem is 1.1 wide, starting at 9.45, so it is centred on the ring's x 10.
    cairo_rectangle(cr, 9.45, 9.0, 1.1, 3.6);
    // A new sub-path stops the dot's arc from being joined to the rectangle by a line, so that one
    // fill paints both.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 10, 7.3, 0.65, 0, 2 * kPi);
    setSource(cr, accent);
    cairo_fill(cr);
    drawText(cr, "ABOUT", kButtonCaption, faceText, 33, 10, Align::Centre);
}

} // namespace bitmaps::art
