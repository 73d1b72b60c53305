// The editor's background: the ground, the brand in the header, section captions, the unit
// labels beside the value fields and the meter scales. Every caption is checked against the
// views laid over the background, so none can hide under a control.

#include "resources/bitmaps/Art.h"
#include "resources/bitmaps/EditorLayout.h"
#include "resources/bitmaps/Shapes.h"
#include "resources/bitmaps/Typeface.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace bitmaps::art {
namespace {

using namespace palette;
namespace L = layout;

const TextStyle kSectionStyle{8.5, Weight::Bold, 1.3};
const TextStyle kCaptionStyle{7.5, Weight::Bold, 0.7};
const TextStyle kUnitStyle{8.0, Weight::Regular, 0.2};
const TextStyle kScaleStyle{7.5, Weight::Regular};

// Draws a text on the background and refuses one that a view would cover.
TextBox caption(cairo_t* cr, const std::string& text, const TextStyle& style, const Colour& colour, double x,
                double y, Align align)
{
    const TextBox ink = drawText(cr, text, style, colour, x, y, align);
    const Box inkBox{ink.x, ink.y, ink.width, ink.height};
    for (const Box& view : L::allViews())
        if (inkBox.intersects(view))
            throw std::runtime_error("background caption \"" + text + "\" lies under a view at "
                                     + std::to_string(view.x) + ", " + std::to_string(view.y));
    return ink;
}

void hline(cairo_t* cr, double x0, double x1, double y, const Colour& colour)
{
    cairo_move_to(cr, x0, y);
    cairo_line_to(cr, x1, y);
    setSource(cr, colour);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

// A section title with a rule running to the section's right end; gaps leave room for
// controls that sit on the rule's line.
void section(cairo_t* cr, const std::string& title, double left, double right, double y, double gapLeft = 0,
             double gapRight = 0)
{
    const TextBox ink = caption(cr, title, kSectionStyle, sectionText, left, y, Align::Left);
    const double ruleY = std::floor(y) + 0.5;
    const double start = ink.x + ink.width + 6;
    if (gapRight > gapLeft) {
        hline(cr, start, gapLeft, ruleY, rule);
        hline(cr, gapRight, right, ruleY, rule);
    } else {
        hline(cr, start, right, ruleY, rule);
    }
}

void ground(cairo_t* cr)
{
    cairo_rectangle(cr, 0, 0, L::kWidth, L::kHeight);
    fillVertical(cr, {0, 0, L::kWidth, L::kHeight}, groundTop, groundBottom);
    // A wide soft light from above the middle.
    cairo_pattern_t* light = cairo_pattern_create_radial(282, 120, 0, 282, 120, 360);
    cairo_pattern_add_color_stop_rgba(light, 0, 1, 1, 1, 0.035);
    cairo_pattern_add_color_stop_rgba(light, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);
}

void header(cairo_t* cr)
{
    cairo_rectangle(cr, 0, 0, L::kWidth, 29);
    fillVertical(cr, {0, 0, L::kWidth, 29}, Colour::hex(0x181b20), headerBar);
    hline(cr, 0, L::kWidth, 29.5, Colour::hex(0x07080a));
    hline(cr, 0, L::kWidth, 30.5, ruleHighlight);

    // The maker at the left, the product in the open stretch between bypass and undo.
    caption(cr, "CORVANE", {8.5, Weight::Bold, 2.6}, captionText, 12, 15, Align::Left);
    const TextStyle name{15.0, Weight::Bold, 0.6};
    const TextStyle model{15.0, Weight::Regular, 2.4};
    const double gapMiddle = (L::kBypass.right() + L::kUndo.x) / 2;
    const TextBox first = measureText(cr, "HALLMERE 2", name, 0, 15, Align::Left);
    const TextBox second = measureText(cr, "NUVO", model, 0, 15, Align::Left);
    const double space = 7;
    const double left = gapMiddle - (first.width + space + second.width) / 2 - first.x;
    caption(cr, "HALLMERE 2", name, brandText, left, 15, Align::Left);
    caption(cr, "NUVO", model, accent, left + first.x + first.width + space - second.x, 15, Align::Left);
}

// One meter pair's trough with its scale: faint lines under the bars (they show where the
// meters are unlit), ticks and numbers beside them.
void meterScale(cairo_t* cr, const Box& trough, bool inputSide)
{
    cairo_rectangle(cr, trough.x, trough.y, trough.w, trough.h);
    setSource(cr, well);
    cairo_fill(cr);
    const double innerEdge = inputSide ? trough.right() - 0.5 : trough.x + 0.5;
    cairo_move_to(cr, innerEdge, trough.y);
    cairo_line_to(cr, innerEdge, trough.bottom());
    setSource(cr, wellEdge);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);

    // Numbers right beside the trough (the output's must stay clear of the headphones knob).
    const double labelX = inputSide ? trough.right() + 2 : trough.x - 1.5;
    const Align align = inputSide ? Align::Left : Align::Right;
    for (int level = 0; level >= -50; level -= 10) {
        const double y = L::meterMarkY(level);
        hline(cr, trough.x, trough.right(), y, level == 0 ? scaleTickStrong : scaleTick);
        caption(cr, std::to_string(-level), kScaleStyle, level == 0 ? sectionText : scaleText, labelX, y, align);
    }
    caption(cr, "dB", kScaleStyle, unitText, labelX, L::meterMarkY(-50) + 12, align);
    caption(cr, inputSide ? "IN" : "OUT", kCaptionStyle, sectionText, labelX, 35.5, align);
}

// A dark round well under a mini knob's open middle.
void knobWell(cairo_t* cr, const Box& knob)
{
    const double cx = knob.x + knob.w / 2, cy = knob.y + knob.h / 2;
    cairo_arc(cr, cx, cy, 11.5, 0, 2 * kPi);
    fillVertical(cr, {cx - 11.5, cy - 11.5, 23, 23}, Colour::hex(0x08090b), Colour::hex(0x15181d));
}

double centreX(const Box& b) { return b.x + b.w / 2; }
double centreY(const Box& b) { return b.y + b.h / 2; }

void knobCaptions(cairo_t* cr, const Box& knob, const std::string& title, const std::string& unit)
{
    caption(cr, title, kCaptionStyle, captionText, centreX(knob), knob.y - 9, Align::Centre);
    if (!unit.empty())
        caption(cr, unit, kUnitStyle, unitText, centreX(knob), knob.bottom() + 7, Align::Centre);
}

void unitBeside(cairo_t* cr, const Box& field, const std::string& unit)
{
    caption(cr, unit, kUnitStyle, unitText, field.right() + 4, centreY(field), Align::Left);
}

} // namespace

void background(cairo_t* cr, int)
{
    ground(cr);
    header(cr);
    meterScale(cr, L::kInputMeters, true);
    meterScale(cr, L::kOutputMeters, false);

    // Presets and output gain.
    caption(cr, "PRESET", kCaptionStyle, captionText, L::kPresetMenu.x + 3, 35.5, Align::Left);
    caption(cr, "OUTPUT", kCaptionStyle, captionText, L::kSliderOutput.x + L::kFlutterBarLeft, 35.5, Align::Left);
    unitBeside(cr, L::kFieldOutput, "dB");

    // Decay and wetness, damping, and the room's space.
    constexpr double sectionsY = 90;
    section(cr, "REVERB", 62, 202, sectionsY);
    section(cr, "DAMPING", 212, 366, sectionsY);
    section(cr, "SPACE", 376, 516, sectionsY);
    caption(cr, "DECAY", kCaptionStyle, captionText, centreX(L::kSliderDecay), L::kSliderDecay.y - 13, Align::Centre);
    caption(cr, "WETNESS", kCaptionStyle, captionText, centreX(L::kSliderWetness), L::kSliderWetness.y - 13,
            Align::Centre);
    unitBeside(cr, L::kFieldDecay, "s");
    unitBeside(cr, L::kFieldWetness, "%");
    knobCaptions(cr, L::kKnobHiFreq, "HI FREQ", "Hz");
    knobCaptions(cr, L::kKnobHiRate, "HI RATE", "%");
    knobCaptions(cr, L::kKnobLoFreq, "LO FREQ", "Hz");
    knobCaptions(cr, L::kKnobLoRate, "LO RATE", "%");
    knobCaptions(cr, L::kKnobSpeakers, "SPEAKERS", "%");
    knobCaptions(cr, L::kKnobHeadphones, "HEADPHONES", "%");
    knobCaptions(cr, L::kKnobRoomSize, "ROOM SIZE", "m");
    caption(cr, "ROOM SHAPE", kCaptionStyle, captionText, centreX(L::kFieldRoomShape), L::kKnobRoomSize.y - 9,
            Align::Centre);
    caption(cr, "PROFILE", kCaptionStyle, captionText, L::kDecayMode.x - 6, centreY(L::kDecayMode), Align::Right);
    caption(cr, "PREDELAY", kCaptionStyle, captionText, L::kPredelayField.x - 6, centreY(L::kPredelayField),
            Align::Right);
    knobWell(cr, L::kPredelayKnob);

    // Mix, flutter and freeze.
    constexpr double lowerY = 371;
    section(cr, "MIX", 62, 140, lowerY);
    section(cr, "FLUTTER", 152, 367, lowerY, L::kFlutterSync.x - 6, L::kFlutterSync.right() + 6);
    section(cr, "FREEZE", 387, 516, lowerY);
    caption(cr, "DRY/WET", kCaptionStyle, captionText, centreX(L::kFieldDryWet), L::kFieldDryWet.y - 10,
            Align::Centre);
    unitBeside(cr, L::kFieldDryWet, "%");
    knobWell(cr, L::kKnobDryWet);
    caption(cr, "INTERVAL", kCaptionStyle, captionText, L::kFlutterSlider.x + L::kFlutterBarLeft,
            L::kFlutterSlider.y - 7, Align::Left);
    caption(cr, "PERSIST", kCaptionStyle, captionText, L::kSliderPersist.x + L::kFlutterBarLeft,
            L::kSliderPersist.y - 5, Align::Left);
    caption(cr, "%", kUnitStyle, unitText, centreX(L::kFlutterSymbol), centreY(L::kFieldPersist), Align::Centre);
}

} // namespace bitmaps::art
