/*
 * Composes the whole editor window from the rendered pictures, so people can judge how the art
 * fits together. place draws one frame of a named picture with its origin at a view's corner. The
 * helpers built on it turn a value into a frame or offset, as the editor's meters, sliders and
 * knobs do. drawEditorPreview paints black, then the background, then each view over it, with text
 * centred in the fields; later draws cover earlier ones, and everything is clipped to the window.
 */
#include "resources/bitmaps/EditorPreview.h"

#include "resources/bitmaps/EditorLayout.h"
#include "resources/bitmaps/Picture.h"
#include "resources/bitmaps/Typeface.h"

#include <cmath>
#include <string>

namespace bitmaps {
namespace {

namespace L = layout;

void place(cairo_t* cr, const char* bitmap, const Box& view, int frame = 0)
{
    // Save and restore keep the translation local to this one picture.
    cairo_save(cr);
    cairo_translate(cr, view.x, view.y);
    drawFrame(cr, findPicture(bitmap), frame);
    cairo_restore(cr);
}

// The ring knob's frame for a normalised value, as the animated knob picks it.
int knobFrame(double value, int frames) { return static_cast<int>(std::floor(value * (frames - 1))); }

// The library's "~ NormalFont": Arial 12, here its metric twin.
void fieldText(cairo_t* cr, const Box& field, const std::string& text, const Colour& colour)
{
    // The text is centred on the field box's middle.
    drawText(cr, text, {12.0, Weight::Regular}, colour, field.x + field.w / 2, field.y + field.h / 2, Align::Centre);
}

// Light fields take near-black text and dark fields take white text.
const Colour kLightFieldText = Colour::hex(0x272727);
const Colour kDarkFieldText = Colour::hex(0xffffff);

void darkField(cairo_t* cr, const Box& field, const std::string& text)
{
    place(cr, "pre_bg", field);
    fieldText(cr, field, text, kDarkFieldText);
}

// A meter pair member: the slow bar under the fast one, each showing the part below its level.
void meter(cairo_t* cr, const char* slow, const char* fast, const Box& view, double slowValue, double fastValue)
{
    // The slow bar is drawn first so the fast bar lies on top of it; each is clipped from its
    // level down to the view's bottom.
    for (auto [bitmap, value] : {std::pair{slow, slowValue}, std::pair{fast, fastValue}}) {
        // The level is rounded to one of 446 steps, then scaled to 445 pixels. For example, 0.63
        // gives round(165.02) = 165, and 165 / 446 * 445 puts the top about 164.6 pixels down.
        const double top = view.y + std::round(446 * (1 - value)) / 446 * 445;
        cairo_save(cr);
        cairo_rectangle(cr, view.x, top, view.w, view.bottom() - top);
        cairo_clip(cr);
        place(cr, bitmap, view);
        cairo_restore(cr);
    }
}

void verticalSlider(cairo_t* cr, const char* track, const char* handle, const Box& view, double value)
{
    place(cr, track, view);
    // Value 1 puts the handle at the top; for example, 0.375 gives floor(104.375) = 104 pixels
    // down, and the handle is 40 x 16.
    const double offset = std::floor((1 - value) * L::kVerticalTravel);
    place(cr, handle, {view.x, view.y + offset, 40, 16});
}

void horizontalSlider(cairo_t* cr, const Box& view, double value)
{
    place(cr, "slider_flut", view);
    // The handle moves floor(value * 115) pixels right, so 0.5 puts it 57 pixels in.
    place(cr, "slider_flut_handle", {view.x + std::floor(value * 115), view.y, 20, 30});
}

} // namespace

void drawEditorPreview(cairo_t* cr)
{
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, L::kWidth, L::kHeight);
    cairo_clip(cr);
    // Black under the background shows wherever the background is transparent.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    place(cr, "background", {0, 0, L::kWidth, L::kHeight});

    meter(cr, "vu_light_blue", "vu_blue", L::kInputLeft, 0.74, 0.63);
    meter(cr, "vu_light_blue", "vu_blue", L::kInputRight, 0.70, 0.57);
    meter(cr, "vu_light_green", "vu_green", L::kOutputLeft, 0.79, 0.66);
    meter(cr, "vu_light_green", "vu_green", L::kOutputRight, 0.82, 0.71);

    // Header: set A active, so the switch shows the button that copies A to B.
    place(cr, "copyToB", L::kCopySwitch);
    // Both letter buttons are drawn at frame 0.
    place(cr, "A", L::kButtonA, 0);
    place(cr, "B", L::kButtonB, 0);
    place(cr, "bypass", L::kBypass, 0);
    place(cr, "undo", L::kUndo);
    place(cr, "redo", L::kRedo);
    place(cr, "about", L::kAbout);

    place(cr, "presets_bg", L::kPresetMenu);
    fieldText(cr, L::kPresetMenu, "Default", kDarkFieldText);
    place(cr, "prev", L::kPreviousPreset);
    place(cr, "next", L::kNextPreset);
    horizontalSlider(cr, L::kSliderOutput, 0.5);
    darkField(cr, L::kFieldOutput, "0.0");

    // Knobs at their start values with their light text fields.
    const struct
    {
        Box knob, field;
        double value;
        const char* text;
    } knobs[] = {
        {L::kKnobHiFreq, L::kFieldHiFreq, 0.291687, "150"},   {L::kKnobHiRate, L::kFieldHiRate, 0.3, "30"},
        {L::kKnobSpeakers, L::kFieldSpeakers, 0.5, "100"},    {L::kKnobHeadphones, L::kFieldHeadphones, 0.5, "100"},
        {L::kKnobLoFreq, L::kFieldLoFreq, 0.232990, "100"},   {L::kKnobLoRate, L::kFieldLoRate, 1.0, "off"},
        {L::kKnobRoomSize, L::kFieldRoomSize, 0.594999, "8.0"},
    };
    for (const auto& k : knobs) {
        // For example, 0.3 gives frame floor(0.3 * 135) = 40 of the ring strip.
        place(cr, "knob3", k.knob, knobFrame(k.value, L::kRingFrames));
        fieldText(cr, k.field, k.text, kLightFieldText);
    }

    verticalSlider(cr, "slider_time", "slider_time_handle", L::kSliderDecay, 0.375);
    verticalSlider(cr, "slider_wet", "slider_wet_handle", L::kSliderWetness, 0.15);
    darkField(cr, L::kFieldDecay, "1.00");
    darkField(cr, L::kFieldWetness, "15");
    darkField(cr, L::kFieldRoomShape, "172");
    place(cr, "next", L::kNextRoom);
    place(cr, "prev", L::kPreviousRoom);
    place(cr, "room_tone", L::kDecayMode, 0);

    // Pre-delay in milliseconds: the symbol under the mini knob.
    place(cr, "ms", L::kPredelaySymbol);
    darkField(cr, L::kPredelayField, "auto");
    place(cr, "knob_mini", L::kPredelayKnob, 0);
    place(cr, "S", L::kPredelaySync, 0);

    // Mix, flutter in milliseconds, freeze off.
    darkField(cr, L::kFieldDryWet, "50");
    // The mini knob is given a frame from the ring knob's frame count; 0.5 gives frame 67.
    place(cr, "knob_mini", L::kKnobDryWet, knobFrame(0.5, L::kRingFrames));
    place(cr, "sync", L::kFlutterSync, 0);
    darkField(cr, L::kFlutterField, "off");
    // Value 0 puts the flutter handle at the left end of its bar.
    horizontalSlider(cr, L::kFlutterSlider, 0.0);
    place(cr, "ms", L::kFlutterSymbol);
    darkField(cr, L::kFieldPersist, "50");
    horizontalSlider(cr, L::kSliderPersist, 0.5);
    place(cr, "freeze_mode", L::kFreezeBlock, 0);
    place(cr, "freeze_knob", L::kFreezeKnob, 0);
    place(cr, "freeze_hi_lo", L::kFreezeHiLo, 0);
    place(cr, "wet_only", L::kWetOnly, 0);
    place(cr, "keep_echos", L::kKeepEchos, 0);
    // Restoring the state removes the window clip set at the start.
    cairo_restore(cr);
}

} // namespace bitmaps
