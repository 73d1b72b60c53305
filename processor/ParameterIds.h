#pragma once

// Parameter IDs: at once the host's parameter ID, the row of the parameter
// table, the slot of a parameter set and the editor's control tag. Hosts keep
// automation and projects by these numbers, so they never change.

#include <cstdint>

enum ParamId : int32_t
{
    // Values shared by both parameter sets.
    AB = 0,
    Bypass = 1,

    // Values of one parameter set (slots 2..32).
    Reserved = 2,
    RoomShape = 3,
    DecayTime = 4,
    AcoustWetness = 5,
    RoomSize = 6,
    LoDecayFreq = 7,
    HiDecayFreq = 8,
    LoDecayRate = 9,
    HiDecayRate = 10,
    Headphones = 11,
    Speakers = 12,
    OutputGain = 13,
    LineCount = 14,
    PredelayTime = 15,
    PredelayNotesMenu = 16,
    PredelayNotes = 17,
    PredelaySync = 18,
    FlutterTime = 19,
    FlutterPersist = 20,
    FlutterNotesMenu = 21,
    FlutterNotes = 22,
    FlutterSync = 23,
    DryWet = 24,         // tag "Dry/Wet"
    FreezeMode = 25,
    FreezeHiLo = 26,     // tag "FreezeHi/Lo"
    FreezeWetOnly = 27,
    FreezeEchos = 28,
    FreezeFeedbackRef = 29,
    FreezeWetRef = 30,
    LoadPreset = 31,
    HiLoMode = 32,       // tag "Hi/LoMode"

    // Commands: act on every block in which the host delivers a value.
    FreezeOff = 35,
    FreezeSust = 36,
    FreezeAdd = 37,
    FreezeRepl = 38,
    NextPreset = 39,
    PreviousPreset = 40,
    NextRoom = 41,
    PreviousRoom = 42,
    Undo = 43,
    Redo = 44,
    Paste = 45,

    // Read-only meters (tags "~InputL" ...): fast fall, then slow fall.
    InputL = 46,
    InputR = 47,
    OutputL = 48,
    OutputR = 49,
    InputL2 = 50,
    InputR2 = 51,
    OutputL2 = 52,
    OutputR2 = 53,
};

// Value slots 0..32 (ids with a row in the parameter table and an entry in
// the applied values).
inline constexpr int32_t kValueSlotCount = 33;
// A parameter set holds ids 2..32.
inline constexpr int32_t kFirstSetSlot = 2;
inline constexpr int32_t kSetSlotCount = kValueSlotCount - kFirstSetSlot;

inline constexpr bool isValueSlot(int32_t id) noexcept
{
    return id >= 0 && id < kValueSlotCount;
}

// A command acts once for every delivery, whatever the value.
inline constexpr bool isCommandId(int32_t id) noexcept
{
    return id >= FreezeOff && id <= Paste;
}

