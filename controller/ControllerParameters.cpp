#include "controller/ControllerParameters.h"

#include "controller/genParameter.h"
#include "processor/FactoryPresets.h"

#include <algorithm>
#include <array>
#include <span>

namespace MyCompanyName {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr int32 kNoFlags = 0;
constexpr int32 kAutomate = ParameterInfo::kCanAutomate;
constexpr int32 kMeterFlags = ParameterInfo::kIsReadOnly | ParameterInfo::kIsHidden;

struct NumericRow {
    int32 id;
    const char* title;
    DisplayCallback display;
    ParseCallback parse;
};

struct ListRow {
    int32 id;
    const char* title;
    int32 flags;
    std::span<const char* const> entries;
};

struct PlainRow {
    int32 id;
    const char* title;
    int32 stepCount;
    int32 flags;
};

constexpr std::array<const char*, 2> kNoYes = {"No", "Yes"};
constexpr std::array<const char*, 2> kSets = {"A", "B"};
constexpr std::array<const char*, 2> kHiLoModes = {"Room", "Tone"};

void addList(ParameterContainer& container, const ListRow& row) {
    String128 title;
    widenAscii(row.title, title);
    auto* parameter = new StringListParameter(title, static_cast<ParamID>(row.id), nullptr, row.flags);
    for (const char* entry : row.entries) {
        String128 text;
        widenAscii(entry, text);
        parameter->appendString(text);
    }
    container.addParameter(parameter);
}

// The note menus list the note texts after their own name for index 0.
void addNoteMenu(ParameterContainer& container, int32 id, const char* title, const char* noneText) {
    std::array<const char*, kNoteCount> entries;
    std::copy(std::begin(kNoteTexts), std::end(kNoteTexts), entries.begin());
    entries[0] = noneText;
    addList(container, {id, title, kNoFlags, entries});
}

void addNumeric(ParameterContainer& container, const NumericRow& row) {
    container.addParameter(new genParameter(kAutomate, row.id, row.title, row.display, row.parse));
}

void addPlain(ParameterContainer& container, const PlainRow& row) {
    String128 title;
    widenAscii(row.title, title);
    container.addParameter(title, nullptr, row.stepCount, 0.0, row.flags, static_cast<ParamID>(row.id),
                           kRootUnitId, nullptr);
}

} // namespace

void registerParameters(ParameterContainer& container) {
    addList(container, {0, "AB", kNoFlags, kSets});
    addList(container, {1, "Bypass", kAutomate | ParameterInfo::kIsBypass, kNoYes});
    addNumeric(container, {4, "Decay Time", formatTwoDecimals, parsePlain});
    addNumeric(container, {5, "Acoust Wetness", formatPercent, parsePercent});
    addNumeric(container, {24, "Dry/Wet", formatPercent, parsePercent});
    addList(container, {18, "Predelay Sync", kAutomate, kNoYes});
    addNumeric(container, {15, "Predelay Time", formatTimeOrAuto, parsePlain});
    addNoteMenu(container, 16, "Predelay Notes Menu", "auto");
    addNumeric(container, {17, "Predelay Notes", formatPredelayNote, parsePlain});
    addNumeric(container, {6, "Room Size", formatRoomSize, parsePlain});
    addNumeric(container, {3, "Room Shape", formatInteger, parsePlain});
    addList(container, {32, "Hi/Lo Mode", kAutomate, kHiLoModes});
    addNumeric(container, {8, "Hi Decay Freq", formatInteger, parsePlain});
    addNumeric(container, {10, "Hi Decay Rate", formatPercentOrOff, parsePercent});
    addNumeric(container, {7, "Lo Decay Freq", formatInteger, parsePlain});
    addNumeric(container, {9, "Lo Decay Rate", formatPercentOrOff, parsePercent});
    addList(container, {23, "Flutter Sync", kAutomate, kNoYes});
    addNumeric(container, {19, "Flutter Time", formatTimeOrOff, parsePlain});
    addNoteMenu(container, 21, "Flutter Notes Menu", "off");
    addNumeric(container, {22, "Flutter Notes", formatFlutterNote, parsePlain});
    addNumeric(container, {20, "Flutter Persist", formatPercent, parsePercent});
    addNumeric(container, {12, "Speakers", formatPercent, parsePercent});
    addNumeric(container, {11, "Headphones", formatPercent, parsePercent});
    addNumeric(container, {25, "Freeze Mode", formatFreezeMode, parsePlain});
    addList(container, {26, "Freeze Hi/Lo", kAutomate, kNoYes});
    addList(container, {28, "Freeze Echos", kAutomate, kNoYes});
    addList(container, {27, "Freeze Wet Only", kAutomate, kNoYes});
    addNumeric(container, {13, "Output Gain", formatOneDecimal, parsePlain});

    std::array<const char*, kFactoryPresetCount> presetNames;
    for (int32 preset = 0; preset < kFactoryPresetCount; ++preset) presetNames[preset] = factoryPresetName(preset);
    addList(container, {31, "Load Preset", kNoFlags, presetNames});

    for (const PlainRow& command : {PlainRow{35, "Freeze Off", 1, kNoFlags}, PlainRow{36, "Freeze Sust", 1, kNoFlags},
                                    PlainRow{37, "Freeze Add", 1, kNoFlags}, PlainRow{38, "Freeze Repl", 1, kNoFlags},
                                    PlainRow{39, "Next Preset", 1, kNoFlags},
                                    PlainRow{40, "Previous Preset", 1, kNoFlags},
                                    PlainRow{41, "Next Room", 1, kNoFlags}, PlainRow{42, "Previous Room", 1, kNoFlags},
                                    PlainRow{43, "Undo", 1, kNoFlags}, PlainRow{44, "Redo", 1, kNoFlags},
                                    PlainRow{45, "Paste", 1, kNoFlags}})
        addPlain(container, command);

    // Slow meters first, then fast ones.
    for (const PlainRow& meter :
         {PlainRow{50, "~Input L2", 0, kMeterFlags}, PlainRow{51, "~Input R2", 0, kMeterFlags},
          PlainRow{52, "~Output L2", 0, kMeterFlags}, PlainRow{53, "~Output R2", 0, kMeterFlags},
          PlainRow{46, "~Input L", 0, kMeterFlags}, PlainRow{47, "~Input R", 0, kMeterFlags},
          PlainRow{48, "~Output L", 0, kMeterFlags}, PlainRow{49, "~Output R", 0, kMeterFlags}})
        addPlain(container, meter);
}

} // namespace MyCompanyName
