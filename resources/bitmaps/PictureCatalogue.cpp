// The pictures the editor description names, with the sizes and frame counts it relies on.

#include "resources/bitmaps/Art.h"
#include "resources/bitmaps/Picture.h"

namespace bitmaps {

// The function-local static is built on the first call and reused after that. References handed
// out by findPicture therefore stay valid.
const std::vector<PictureSpec>& pictureCatalogue()
{
    // Height is the whole strip and each cell is height / frames. knob3 gives 8160 / 136 = 60, a
    // 60 × 60 cell per frame, and freeze_mode gives 160 / 4 = 40. Every height here divides
    // evenly; otherwise frameHeight's integer division would leave unused rows. slider_time_handle
    // and slider_wet_handle share verticalHandle, so they come out as identical images.
    static const std::vector<PictureSpec> pictures = {
        {"knob3", 60, 8160, 136, art::knob3},
        {"knob_mini", 32, 4352, 136, art::knobMini},
        {"background", 564, 475, 1, art::background},
        {"splash", 564, 475, 1, art::splash},
        {"bypass", 56, 40, 2, art::bypass},
        {"freeze_hi_lo", 40, 70, 2, art::freezeHiLo},
        {"wet_only", 40, 70, 2, art::wetOnly},
        {"keep_echos", 40, 70, 2, art::keepEchos},
        {"presets_bg", 125, 20, 1, art::presetsField},
        {"sync", 40, 40, 2, art::sync},
        {"room_tone", 65, 40, 2, art::roomTone},
        {"freeze_mode", 130, 160, 4, art::freezeMode},
        {"freeze_knob", 20, 80, 4, art::freezeKnob},
        {"note", 22, 22, 1, art::noteSymbol},
        {"ms", 22, 22, 1, art::msSymbol},
        {"S", 20, 40, 2, art::letterS},
        {"about", 56, 20, 1, art::about},
        {"vu_blue", 16, 445, 1, art::meterBlue},
        {"vu_green", 16, 445, 1, art::meterGreen},
        {"vu_light_green", 16, 445, 1, art::meterLightGreen},
        {"vu_light_blue", 16, 445, 1, art::meterLightBlue},
        {"slider_flut_handle", 20, 30, 1, art::flutterHandle},
        {"slider_flut", 135, 30, 1, art::flutterTrack},
        {"slider_time_handle", 40, 16, 1, art::verticalHandle},
        {"slider_wet_handle", 40, 16, 1, art::verticalHandle},
        {"slider_wet", 40, 183, 1, art::wetTrack},
        {"slider_time", 40, 183, 1, art::decayTrack},
        {"pre_bg", 40, 20, 1, art::valueField},
        {"prev", 20, 40, 2, art::previous},
        {"next", 20, 40, 2, art::next},
        {"undo", 20, 40, 2, art::undo},
        {"redo", 20, 40, 2, art::redo},
        {"A", 20, 40, 2, art::letterA},
        {"copyToA", 20, 40, 2, art::copyToA},
        {"B", 20, 40, 2, art::letterB},
        {"copyToB", 20, 40, 2, art::copyToB},
    };
    return pictures;
}

} // namespace bitmaps
