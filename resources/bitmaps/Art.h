/*
 * Each drawer paints into the cairo context it is given, for the frame index it is given. The
 * background drawer ignores that index. It throws std::runtime_error when a caption's ink would
 * overlap a view from layout::allViews, so a layout change surfaces when the background is drawn.
 */
#pragma once
// Frame drawers of the 36 pictures, grouped by kind (one source file per group).

#include <cairo.h>

namespace bitmaps::art {

// KnobArt.cpp
void knob3(cairo_t* cr, int frame);
void knobMini(cairo_t* cr, int frame);
void freezeKnob(cairo_t* cr, int frame);

// ButtonArt.cpp
void bypass(cairo_t* cr, int frame);
void freezeHiLo(cairo_t* cr, int frame);
void wetOnly(cairo_t* cr, int frame);
void keepEchos(cairo_t* cr, int frame);
void sync(cairo_t* cr, int frame);
void letterS(cairo_t* cr, int frame);
void roomTone(cairo_t* cr, int frame);
void about(cairo_t* cr, int frame);
void letterA(cairo_t* cr, int frame);
void letterB(cairo_t* cr, int frame);

// FreezeModeArt.cpp
void freezeMode(cairo_t* cr, int frame);

// NavigationArt.cpp
void previous(cairo_t* cr, int frame);
void next(cairo_t* cr, int frame);
void undo(cairo_t* cr, int frame);
void redo(cairo_t* cr, int frame);
void copyToA(cairo_t* cr, int frame);
void copyToB(cairo_t* cr, int frame);

// FieldArt.cpp
void presetsField(cairo_t* cr, int frame);
void valueField(cairo_t* cr, int frame);
void noteSymbol(cairo_t* cr, int frame);
void msSymbol(cairo_t* cr, int frame);

// MeterArt.cpp
void meterBlue(cairo_t* cr, int frame);
void meterLightBlue(cairo_t* cr, int frame);
void meterGreen(cairo_t* cr, int frame);
void meterLightGreen(cairo_t* cr, int frame);

// SliderArt.cpp
void flutterTrack(cairo_t* cr, int frame);
void flutterHandle(cairo_t* cr, int frame);
void decayTrack(cairo_t* cr, int frame);
void wetTrack(cairo_t* cr, int frame);
void verticalHandle(cairo_t* cr, int frame);

// BackgroundArt.cpp
void background(cairo_t* cr, int frame);

// SplashArt.cpp
void splash(cairo_t* cr, int frame);

} // namespace bitmaps::art
