/*
 * Lists, for each parameter id 0 to 32, its tag, plain default, bounds, conversion law and the
 * normalized value that default should convert to. expectedDefaultPlains() turns the list into an
 * id-indexed array of plain defaults, which the preset tests start from.
 */
#pragma once

// The parameter rows as the product defines them, written out independently of
// the table's own source so that a slip in either shows up in the tests.

#include <array>
#include <cstdint>
#include <limits>

#include "processor/ParameterTable.h"

// One row per id; normalizedDefault is what ParameterTable::defaultNormalized(id) must return.
struct ExpectedRow
{
    int32_t id;
    const char* tag;
    float defaultPlain;
    float min;
    float max;
    ConversionKind kind;
    // The default carried through the row's law. For example, DecayTime on its log law gives
    // ln(1/0.125)/ln(32/0.125) = 3/8 = 0.375, and OutputGain 0 on -40..40 gives 0.5.
    float normalizedDefault;
};

// FlutterTime's default of 0 lies below its 50..2000 log range, so its normalized default is the
// log of zero, which is minus infinity.
inline constexpr float kMinusInfinity = -std::numeric_limits<float>::infinity();

// Ids run 0..32 in order, so each row.id equals its array position. The Identity rows with bounds
// 0..0 pass values through unchanged.
inline constexpr std::array<ExpectedRow, 33> kExpectedRows = {{
    {0, "AB", 0, 0, 1, ConversionKind::LinearRounded, 0},
    {1, "Bypass", 0, 0, 1, ConversionKind::LinearRounded, 0},
    {2, "reserved", 0, 0, 0, ConversionKind::Identity, 0},
    {3, "RoomShape", 172, 0, 999, ConversionKind::LinearRounded, 0.172172f},
    {4, "DecayTime", 1, 0.125f, 32, ConversionKind::Log, 0.375f},
    {5, "AcoustWetness", 0.15f, 0, 1, ConversionKind::Linear, 0.15f},
    {6, "RoomSize", 8, 1.5f, 25, ConversionKind::Log, 0.594999f},
    {7, "LoDecayFreq", 100, 20, 20000, ConversionKind::Log, 0.232990f},
    {8, "HiDecayFreq", 150, 20, 20000, ConversionKind::Log, 0.291687f},
    {9, "LoDecayRate", 1, 0, 1, ConversionKind::Linear, 1},
    {10, "HiDecayRate", 0.3f, 0, 1, ConversionKind::Linear, 0.3f},
    {11, "Headphones", 1, 0, 2, ConversionKind::Linear, 0.5f},
    {12, "Speakers", 1, 0, 2, ConversionKind::Linear, 0.5f},
    {13, "OutputGain", 0, -40, 40, ConversionKind::Linear, 0.5f},
    {14, "LineCount", 16, 8, 16, ConversionKind::LinearRounded, 1},
    {15, "PredelayTime", 0, 0, 1500, ConversionKind::LogOffset15, 0},
    {16, "PredelayNotesMenu", 0, 0, 32, ConversionKind::LinearTruncated, 0},
    {17, "PredelayNotes", 0, 0, 32, ConversionKind::LinearTruncated, 0},
    {18, "PredelaySync", 0, 0, 1, ConversionKind::LinearRounded, 0},
    {19, "FlutterTime", 0, 50, 2000, ConversionKind::Log, kMinusInfinity},
    {20, "FlutterPersist", 0.5f, 0, 1, ConversionKind::Linear, 0.5f},
    {21, "FlutterNotesMenu", 0, 0, 32, ConversionKind::LinearTruncated, 0},
    {22, "FlutterNotes", 0, 0, 32, ConversionKind::LinearTruncated, 0},
    {23, "FlutterSync", 0, 0, 1, ConversionKind::LinearRounded, 0},
    {24, "Dry/Wet", 0.5f, 0, 1, ConversionKind::Linear, 0.5f},
    {25, "FreezeMode", 0, 0, 3, ConversionKind::LinearTruncated, 0},
    {26, "FreezeHi/Lo", 1, 0, 1, ConversionKind::LinearRounded, 1},
    {27, "FreezeWetOnly", 0, 0, 1, ConversionKind::LinearRounded, 0},
    {28, "FreezeEchos", 0, 0, 1, ConversionKind::LinearRounded, 0},
    {29, "FreezeFeedbackRef", -1, 0, 0, ConversionKind::Identity, -1},
    {30, "FreezeWetRef", -1, 0, 0, ConversionKind::Identity, -1},
    {31, "LoadPreset", 0, 0, 27, ConversionKind::LinearRounded, 0},
    {32, "Hi/LoMode", 0, 0, 1, ConversionKind::LinearRounded, 0},
}};

// Plain values of every id 0..32 with nothing but the defaults.
inline std::array<float, 33> expectedDefaultPlains()
{
    // Zero-filled first; each row then writes its own slot, using its id as the index unchecked.
    std::array<float, 33> plains{};
    for (const ExpectedRow& row : kExpectedRows)
        plains[static_cast<size_t>(row.id)] = row.defaultPlain;
    return plains;
}
