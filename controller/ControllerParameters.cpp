/*
 * Registers every controller parameter in the order of the calls below. Choice lists get their
 * entry texts, numeric parameters get display and parse callbacks, and commands are one-step
 * triggers. Meters are added last as hidden read-only parameters. Each kind is described by a
 * small row struct, and a helper turns that row into a parameter and adds it to the container.
 */
#include "controller/ControllerParameters.h"

#include "controller/ListParameter.h"
#include "controller/genParameter.h"
#include "processor/FactoryPresets.h"
#include "processor/ParameterIds.h"

#include <algorithm>
#include <array>
#include <span>

namespace MyCompanyName {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr int32 kNoFlags = 0;
// Numeric parameters always use this flag, while lists choose their own flags and commands and
// meters take none.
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
    // The span is only read while addList runs; each entry is widened into text and appended, so
    // the array behind it can be a local.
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
    auto* parameter = new ListParameter(title, static_cast<ParamID>(row.id), row.flags);
    for (const char* entry : row.entries) {
        String128 text;
        widenAscii(entry, text);
        parameter->appendString(text);
    }
    // A list starts at, and resets to, the entry a fresh processor plays (Freeze Hi/Lo: "Yes").
    if (isValueSlot(row.id)) {
        const double start = genParameter::startValue(row.id);
        // Setting both the default and the current value makes a reset land on the same entry the
        // parameter starts at.
        parameter->getInfo().defaultNormalizedValue = start;
        parameter->setNormalized(start);
    }
    container.addParameter(parameter);
}

// The note menus list the note texts after their own name for index 0.
void addNoteMenu(ParameterContainer& container, int32 id, const char* title, const char* noneText) {
    // kNoteCount entries copied from kNoteTexts; index 0 is replaced by the menu's own text,
    // "auto" for predelay and "off" for flutter.
    std::array<const char*, kNoteCount> entries;
    std::copy(std::begin(kNoteTexts), std::end(kNoteTexts), entries.begin());
    entries[0] = noneText;
    addList(container, {id, title, kNoFlags, entries});
}

void addNumeric(ParameterContainer& container, const NumericRow& row) {
    // Every numeric parameter is automatable, and its display and parse callbacks decide how its
    // value reads as text.
    container.addParameter(new genParameter(kAutomate, row.id, row.title, row.display, row.parse));
}

void addPlain(ParameterContainer& container, const PlainRow& row) {
    String128 title;
    widenAscii(row.title, title);
    // No units text, a step count of 1 for two-state commands and 0 for continuous meters, all in
    // the root unit.
    container.addParameter(title, nullptr, row.stepCount, 0.0, row.flags, static_cast<ParamID>(row.id),
                           kRootUnitId, nullptr);
}

} // namespace

void registerParameters(ParameterContainer& container) {
    addList(container, {AB, "AB", kNoFlags, kSets});
    addList(container, {Bypass, "Bypass", kAutomate | ParameterInfo::kIsBypass, kNoYes});
    addNumeric(container, {DecayTime, "Decay Time", formatTwoDecimals, parsePlain});
    addNumeric(container, {AcoustWetness, "Acoust Wetness", formatPercent, parsePercent});
    addNumeric(container, {DryWet, "Dry/Wet", formatPercent, parsePercent});
    addList(container, {PredelaySync, "Predelay Sync", kAutomate, kNoYes});
    addNumeric(container, {PredelayTime, "Predelay Time", formatTimeOrAuto, parsePlain});
    addNoteMenu(container, PredelayNotesMenu, "Predelay Notes Menu", "auto");
    addNumeric(container, {PredelayNotes, "Predelay Notes", formatPredelayNote, parsePlain});
    addNumeric(container, {RoomSize, "Room Size", formatRoomSize, parsePlain});
    addNumeric(container, {RoomShape, "Room Shape", formatInteger, parsePlain});
    addList(container, {HiLoMode, "Hi/Lo Mode", kAutomate, kHiLoModes});
    addNumeric(container, {HiDecayFreq, "Hi Decay Freq", formatInteger, parsePlain});
    addNumeric(container, {HiDecayRate, "Hi Decay Rate", formatPercentOrOff, parsePercent});
    addNumeric(container, {LoDecayFreq, "Lo Decay Freq", formatInteger, parsePlain});
    addNumeric(container, {LoDecayRate, "Lo Decay Rate", formatPercentOrOff, parsePercent});
    addList(container, {FlutterSync, "Flutter Sync", kAutomate, kNoYes});
    addNumeric(container, {FlutterTime, "Flutter Time", formatTimeOrOff, parsePlain});
    addNoteMenu(container, FlutterNotesMenu, "Flutter Notes Menu", "off");
    addNumeric(container, {FlutterNotes, "Flutter Notes", formatFlutterNote, parsePlain});
    addNumeric(container, {FlutterPersist, "Flutter Persist", formatPercent, parsePercent});
    addNumeric(container, {Speakers, "Speakers", formatPercent, parsePercent});
    addNumeric(container, {Headphones, "Headphones", formatPercent, parsePercent});
    addNumeric(container, {FreezeMode, "Freeze Mode", formatFreezeMode, parsePlain});
    addList(container, {FreezeHiLo, "Freeze Hi/Lo", kAutomate, kNoYes});
    addList(container, {FreezeEchos, "Freeze Echos", kAutomate, kNoYes});
    addList(container, {FreezeWetOnly, "Freeze Wet Only", kAutomate, kNoYes});
    addNumeric(container, {OutputGain, "Output Gain", formatOneDecimal, parsePlain});

    // One name per factory preset, in preset index order, so a list entry's index is the preset
    // number.
    std::array<const char*, kFactoryPresetCount> presetNames;
    for (int32 preset = 0; preset < kFactoryPresetCount; ++preset) presetNames[preset] = factoryPresetName(preset);
    addList(container, {LoadPreset, "Load Preset", kNoFlags, presetNames});

    // Commands are one-step triggers that are not automatable, unlike most value parameters above.
    for (const PlainRow& command : {PlainRow{FreezeOff, "Freeze Off", 1, kNoFlags}, PlainRow{FreezeSust, "Freeze Sust", 1, kNoFlags},
                                    PlainRow{FreezeAdd, "Freeze Add", 1, kNoFlags}, PlainRow{FreezeRepl, "Freeze Repl", 1, kNoFlags},
                                    PlainRow{NextPreset, "Next Preset", 1, kNoFlags},
                                    PlainRow{PreviousPreset, "Previous Preset", 1, kNoFlags},
                                    PlainRow{NextRoom, "Next Room", 1, kNoFlags}, PlainRow{PreviousRoom, "Previous Room", 1, kNoFlags},
                                    PlainRow{Undo, "Undo", 1, kNoFlags}, PlainRow{Redo, "Redo", 1, kNoFlags},
                                    PlainRow{Paste, "Paste", 1, kNoFlags}})
        addPlain(container, command);

    // Slow meters first, then fast ones.
    for (const PlainRow& meter :
         {PlainRow{InputL2, "~Input L2", 0, kMeterFlags}, PlainRow{InputR2, "~Input R2", 0, kMeterFlags},
          PlainRow{OutputL2, "~Output L2", 0, kMeterFlags}, PlainRow{OutputR2, "~Output R2", 0, kMeterFlags},
          PlainRow{InputL, "~Input L", 0, kMeterFlags}, PlainRow{InputR, "~Input R", 0, kMeterFlags},
          PlainRow{OutputL, "~Output L", 0, kMeterFlags}, PlainRow{OutputR, "~Output R", 0, kMeterFlags}})
        addPlain(container, meter);
}

} // namespace MyCompanyName
