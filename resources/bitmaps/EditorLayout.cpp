/*
 * Gathers every layout box into one list for the caption check. allViews builds the list once, in
 * a function-local static on its first call, and returns it by reference, so every caller shares
 * the same vector in the order written here.
 */
#include "resources/bitmaps/EditorLayout.h"

namespace bitmaps::layout {

const std::vector<Box>& allViews()
{
    // The list order follows this initialiser, not positions on screen.
    static const std::vector<Box> views = {
        kInputLeft, kInputRight, kOutputLeft, kOutputRight, kCopySwitch, kButtonA, kButtonB, kBypass,
        kKnobRoomSize, kKnobLoFreq, kKnobHiFreq, kKnobLoRate, kKnobHiRate, kKnobSpeakers, kKnobHeadphones,
        kFieldLoFreq, kFieldHeadphones, kFieldHiFreq, kFieldRoomSize, kFieldWetness, kFieldLoRate, kFieldDecay,
        kFieldHiRate, kFieldRoomShape, kSliderDecay, kFieldDryWet, kFieldSpeakers, kNextRoom, kPreviousRoom,
        kRedo, kUndo, kSliderWetness, kFreezeHiLo, kFlutterSwitch, kFlutterSync, kPredelaySwitch,
        kPredelaySync, kFieldPersist, kFreezeBlock, kSliderPersist, kFieldOutput, kSliderOutput, kPresetMenu,
        kPreviousPreset, kNextPreset, kAbout, kDecayMode, kWetOnly, kKeepEchos, kKnobDryWet, kFlutterSlider,
        kFlutterField, kFlutterSymbol, kPredelaySymbol, kPredelayField, kPredelayKnob, kFreezeKnob};
    return views;
}

} // namespace bitmaps::layout
