#pragma once
// Where the editor description puts its views, in window pixels (templates placed at their
// containers' origins), and the scale geometry that the drawn marks must meet.

#include "resources/bitmaps/Shapes.h"

#include <vector>

namespace bitmaps::layout {

constexpr double kWidth = 564;
constexpr double kHeight = 475;

// Meters: 445 pixels from y 30 down to the window's bottom; a level of L dB shows at the
// height 0.75 + L / 80 of that range.
constexpr double kMeterTop = 30;
constexpr double kMeterHeight = 445;
constexpr Box kInputMeters{0, kMeterTop, 32, kMeterHeight};
constexpr Box kOutputMeters{532, kMeterTop, 32, kMeterHeight};
constexpr double meterMarkY(double decibels) { return kHeight - kMeterHeight * (0.75 + decibels / 80.0); }

// Vertical sliders: a 16-pixel handle travelling 167 pixels, its middle running from 8 to 175
// (pixel rows 7.5 to 174.5 counted by pixel centres) inside the 183-pixel track picture.
constexpr double kVerticalHandleHeight = 16;
constexpr double kVerticalTravel = 167;
constexpr double kVerticalFirstCentre = kVerticalHandleHeight / 2;
constexpr double decayMarkY(int mark) { return kVerticalFirstCentre + kVerticalTravel * mark / 8.0; }
constexpr double wetMarkY(int mark) { return kVerticalFirstCentre + kVerticalTravel * mark / 10.0; }

// Horizontal sliders: a 20-pixel handle travelling 115 pixels; the bar spans its middles.
constexpr double kFlutterBarLeft = 9;
constexpr double kFlutterBarRight = 126; // pixel columns 9 to 125
constexpr double kFlutterBarTop = 13;
constexpr double kFlutterBarHeight = 4;

// Ring knobs: 300 degrees clockwise from 120 degrees (screen angles, clockwise from
// 3 o'clock) over 136 frames.
constexpr int kRingFrames = 136;
constexpr double kRingStart = 120;
constexpr double kRingRange = 300;
constexpr double ringEnd(int frame) { return kRingStart + kRingRange * frame / (kRingFrames - 1); }

// Mode knob of the freeze block: 270 degrees from 180 over four frames.
constexpr double freezePointer(int frame) { return 180 + 270.0 * frame / 3; }

// Views that the background's captions must stay clear of.
constexpr Box kInputLeft{0, 30, 16, 445}, kInputRight{16, 30, 16, 445};
constexpr Box kOutputLeft{532, 30, 16, 445}, kOutputRight{548, 30, 16, 445};
constexpr Box kCopySwitch{453, 5, 20, 20};
constexpr Box kButtonA{428, 5, 20, 20};
constexpr Box kButtonB{478, 5, 20, 20};
constexpr Box kBypass{142, 5, 56, 20};
constexpr Box kKnobRoomSize{382, 226, 60, 60};
constexpr Box kKnobLoFreq{222, 226, 60, 60};
constexpr Box kKnobHiFreq{222, 121, 60, 60};
constexpr Box kKnobLoRate{302, 226, 60, 60};
constexpr Box kKnobHiRate{302, 121, 60, 60};
constexpr Box kKnobSpeakers{382, 121, 60, 60};
constexpr Box kKnobHeadphones{462, 121, 60, 60};
constexpr Box kFieldLoFreq{234, 240, 36, 20};
constexpr Box kFieldHeadphones{476, 135, 32, 20};
constexpr Box kFieldHiFreq{234, 135, 36, 20};
constexpr Box kFieldRoomSize{396, 240, 32, 20};
constexpr Box kFieldWetness{152, 315, 40, 20};
constexpr Box kFieldLoRate{316, 240, 32, 20};
constexpr Box kFieldDecay{72, 315, 40, 20};
constexpr Box kFieldHiRate{316, 135, 32, 20};
constexpr Box kFieldRoomShape{472, 231, 40, 20};
constexpr Box kSliderDecay{72, 125, 40, 183};
constexpr Box kFieldDryWet{82, 401, 40, 20};
constexpr Box kFieldSpeakers{396, 135, 32, 20};
constexpr Box kNextRoom{496, 259, 20, 20};
constexpr Box kPreviousRoom{466, 259, 20, 20};
constexpr Box kRedo{403, 5, 20, 20};
constexpr Box kUndo{378, 5, 20, 20};
constexpr Box kSliderWetness{152, 125, 40, 183};
constexpr Box kFreezeHiLo{387, 426, 40, 35};
constexpr Box kFlutterSwitch{152, 396, 215, 30};
constexpr Box kFlutterSync{277, 361, 40, 20};
constexpr Box kPredelaySwitch{413, 309, 80, 32};
constexpr Box kPredelaySync{498, 315, 20, 20};
constexpr Box kFieldPersist{297, 441, 40, 20};
constexpr Box kFreezeBlock{387, 381, 130, 40};
constexpr Box kSliderPersist{152, 436, 135, 30};
constexpr Box kFieldOutput{447, 45, 40, 20};
constexpr Box kSliderOutput{302, 40, 135, 30};
constexpr Box kPresetMenu{101, 45, 125, 20};
constexpr Box kPreviousPreset{232, 45, 20, 20};
constexpr Box kNextPreset{256, 45, 20, 20};
constexpr Box kAbout{503, 5, 56, 20};
constexpr Box kDecayMode{293, 315, 65, 20};
constexpr Box kWetOnly{432, 426, 40, 35};
constexpr Box kKeepEchos{477, 426, 40, 35};
constexpr Box kKnobDryWet{86, 435, 32, 32};

// Inside the switched and included templates.
constexpr Box kFlutterSlider{152, 396, 135, 30};
constexpr Box kFlutterField{297, 401, 40, 20};
constexpr Box kFlutterSymbol{342, 400, 22, 22};
constexpr Box kPredelaySymbol{466, 314, 22, 22};
constexpr Box kPredelayField{413, 315, 40, 20};
constexpr Box kPredelayKnob{461, 309, 32, 32};
constexpr Box kFreezeKnob{442, 391, 20, 20};

// Every view and template child above, for the caption check.
const std::vector<Box>& allViews();

} // namespace bitmaps::layout
