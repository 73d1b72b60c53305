/*
 * Checks the factory presets against a hand-written list. Each PresetCase gives the decay, wetness
 * and size every preset names, plus the id and value pairs it changes; expectedPlains() fills the
 * rest from the defaults. setAfterPreset() runs ParameterTable::applyPreset on a set pre-filled
 * with a sentinel, so the tests can tell the slots a preset wrote from those it left alone.
 * Further tests cover the reset of freeze and line count, flutter being off, out-of-range indices
 * and a null set.
 */
#include "processor/FactoryPresets.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "processor/ParameterIds.h"
#include "processor/ParameterTable.h"
#include "tests/params/ExpectedRows.h"

namespace
{
// index is the preset number handed to both applyPreset and factoryPresetName.
struct PresetCase
{
    int32_t index;
    std::string name;
    float decay;   // Decay Time, s
    float wetness; // Acoust Wetness
    float size;    // Room Size, m
    // These pairs override the defaults after decay, wetness and size are set; any id not listed
    // is expected at its default plain value.
    std::vector<std::pair<int32_t, float>> others; // id = plain value
};

// Every preset with every value it sets, in the columns it is known by.
const std::vector<PresetCase> kPresets = {
    {0, "Default", 1, 0.15f, 8, {}},
    {1, "Drum Room", 1.1f, 0.35f, 7, {{7, 130}, {9, 0.2f}}},
    {2, "Kick Room", 0.85f, 0.3f, 7.5f, {{7, 220}, {8, 500}, {9, 0}, {10, 0.5f}}},
    {3, "Wet Hall", 4, 0.9f, 25, {}},
    {4, "Dry Hall", 2, 0.15f, 25, {}},
    {5, "Empty Room", 0.8f, 0.8f, 5, {{7, 180}, {8, 400}, {9, 0.5f}, {10, 0.5f}}},
    {6, "Small Room", 1, 0.2f, 3, {}},
    {7, "From Outside", 0.5f, 0, 25, {{8, 100}, {10, 0}, {11, 0}, {12, 0}, {24, 1}, {32, 1}}},
    {8, "Old Phone", 1, 0.22f, 4,
     {{7, 300}, {8, 3400}, {9, 0}, {10, 0}, {11, 0.3f}, {12, 0.3f}, {24, 1}, {32, 1}}},
    {9, "Aether", 3.6f, 0.23f, 25,
     {{7, 93}, {8, 611}, {9, 0}, {10, 0.18f}, {15, 211}, {24, 0.55f}, {32, 1}}},
    {10, "Bright Disonance", 0.49f, 0.31f, 8,
     {{7, 259}, {8, 2961}, {9, 0.13f}, {10, 0.2f}, {24, 1}, {32, 1}}},
    {11, "1/4 Note Echos", 4, 0.5f, 8, {{20, 0.5f}, {21, 16}, {22, 16}, {23, 1}}},
    {12, "1/8 Note Hall", 4, 0.5f, 25, {{20, 0.37f}, {21, 8}, {22, 8}, {23, 1}}},
    {13, "1/16 Note Echos", 4, 0.5f, 8, {{20, 0.5f}, {21, 4}, {22, 4}, {23, 1}}},
    {14, "Bright Room", 1.4f, 0.29f, 8, {{7, 180}, {8, 2200}, {9, 0}, {10, 0.7f}, {24, 0.82f}}},
    {15, "Dark Room", 1.6f, 0.09f, 8, {{8, 20}, {10, 0}, {24, 0.91f}}},
    {16, "Big Dark", 2, 0.1f, 25, {{8, 900}, {10, 0}, {24, 1}, {32, 1}}},
    {17, "Airy", 3, 0.07f, 25,
     {{7, 450}, {8, 1600}, {9, 0.1f}, {10, 0.33f}, {24, 1}, {32, 1}}},
    {18, "Ambient Hum", 2, 0.2f, 8, {{24, 0.91f}}},
    {19, "Spring Box", 2.5f, 0.8f, 8, {{19, 75}, {20, 0}, {24, 0.27f}}},
    {20, "Home Office", 0.3f, 0.5f, 3, {{7, 130}, {8, 150}, {9, 0.2f}, {10, 0.5f}}},
    {21, "4D Sedan", 0.125f, 0.36f, 1.5f, {{3, 173}, {15, 12}, {24, 0.6f}}},
    {22, "Slapback", 0.45f, 0.5f, 8, {{15, 100}, {24, 0.72f}}},
    {23, "Wide Slapback", 0.45f, 0.5f, 25, {{15, 36}, {24, 0.964f}}},
    {24, "Flammed Reverb", 0.9f, 0.5f, 3.5f, {{19, 52}, {20, 0}, {24, 0.9f}}},
    {25, "Echoic Room", 2, 0.6f, 25, {{19, 250}}},
    {26, "Diffussive Delay", 2.5f, 0.21f, 8, {{19, 320}, {20, 0}, {24, 0.91f}}},
    {27, "Colossal Echo", 16, 0.05f, 7, {{15, 200}, {19, 200}, {20, 0.79f}, {24, 0.91f}}},
};

// No preset writes this value, so a slot that still holds it was not written by applyPreset.
constexpr float kUntouched = 0.777f;

std::array<float, kValueSlotCount> setAfterPreset(const ParameterTable& table, int32_t index)
{
    std::array<float, kValueSlotCount> set;
    set.fill(kUntouched);
    table.applyPreset(set.data(), index);
    return set;
}

std::array<float, kValueSlotCount> expectedPlains(const PresetCase& preset)
{
    // Starts from the defaults, so a preset is expected to reset every slot it does not list,
    // rather than leave the previous value in place.
    std::array<float, kValueSlotCount> plains = expectedDefaultPlains();
    plains[DecayTime] = preset.decay;
    plains[AcoustWetness] = preset.wetness;
    plains[RoomSize] = preset.size;
    for (const auto& [id, plain] : preset.others)
        plains[static_cast<size_t>(id)] = plain;
    return plains;
}

TEST(FactoryPresets, ThereAreTwentyEightInListOrder)
{
    ASSERT_EQ(kPresets.size(), static_cast<size_t>(kFactoryPresetCount));
    for (const PresetCase& preset : kPresets)
        EXPECT_EQ(factoryPresetName(preset.index), preset.name);
}

TEST(FactoryPresets, EveryValueOfEveryPreset)
{
    const ParameterTable table;
    for (const PresetCase& preset : kPresets)
    {
        SCOPED_TRACE(preset.name);
        const auto set = setAfterPreset(table, preset.index);
        const auto plains = expectedPlains(preset);
        // Only slots from kFirstSetSlot on are compared here; the shared slots before it are
        // checked in AnyPresetResetsFreezeAndLinesAndLeavesShared.
        for (int32_t k = kFirstSetSlot; k < kValueSlotCount; ++k)
        {
            SCOPED_TRACE(testing::Message() << "id " << k);
            const auto i = static_cast<size_t>(k);
            // OutputGain and LoadPreset must keep the sentinel: a preset leaves the output level
            // and the preset selector itself as they were.
            if (k == OutputGain || k == LoadPreset)
            {
                EXPECT_EQ(set[i], kUntouched);
                continue;
            }
            // Exact equality means the stored value must be the table's own conversion of the
            // expected plain value. The round trip back to plain is allowed float error that
            // scales with the value's size.
            EXPECT_EQ(set[i], table.toNormalized(k, plains[i]));
            EXPECT_NEAR(table.toPlain(k, set[i]), plains[i], 4e-6f * std::max(1.0f, plains[i]));
        }
    }
}

TEST(FactoryPresets, AnyPresetResetsFreezeAndLinesAndLeavesShared)
{
    const ParameterTable table;
    for (int32_t n = 0; n < kFactoryPresetCount; ++n)
    {
        SCOPED_TRACE(n);
        std::array<float, kValueSlotCount> set;
        // Every slot starts at 0.6 and the two freeze references at values other than -1, so each
        // expectation below passes only if the preset wrote that slot.
        set.fill(0.6f);
        set[FreezeFeedbackRef] = 0.25f;
        set[FreezeWetRef] = 0.125f;
        table.applyPreset(set.data(), n);
        EXPECT_EQ(set[FreezeMode], 0.0f);
        EXPECT_EQ(set[FreezeHiLo], 1.0f);
        EXPECT_EQ(set[FreezeFeedbackRef], -1.0f);
        EXPECT_EQ(set[FreezeWetRef], -1.0f);
        // Normalized 1.0 on LineCount's 8..16 law is 16 lines.
        EXPECT_EQ(set[LineCount], 1.0f);
        // Only the set's own slots: the shared A/B selector and Bypass are not written.
        EXPECT_EQ(set[AB], 0.6f);
        EXPECT_EQ(set[Bypass], 0.6f);
    }
}

struct NormalizedCase
{
    int32_t preset;
    int32_t id;
    float normalized;
};

TEST(FactoryPresets, StoredNormalizedValues)
{
    // DecayTime 4 s and 16 s on the 0.125..32 log law give ln 32/ln 256 = 5/8 and ln 128/ln 256 =
    // 7/8; RoomSize 25 is its upper bound, so 1.
    const NormalizedCase cases[] = {
        {19, FlutterTime, 0.109916f}, // ln 1.5 / ln 40
        {19, FlutterPersist, 0.0f},
        {3, DecayTime, 0.625f},
        {3, RoomSize, 1.0f},
        {27, DecayTime, 0.875f},
        {0, PredelayTime, 0.0f},
    };
    const ParameterTable table;
    for (const NormalizedCase& c : cases)
        EXPECT_NEAR(setAfterPreset(table, c.preset)[static_cast<size_t>(c.id)], c.normalized, 1e-6f)
            << "preset " << c.preset << " id " << c.id;
}

TEST(FactoryPresets, FlutterIsOffUnlessThePresetNamesATime)
{
    const ParameterTable table;
    for (const PresetCase& preset : kPresets)
    {
        // A preset that does not list FlutterTime keeps its default plain 0, which normalizes to
        // minus infinity. Any listed time above 50 ms gives a positive value; for example, 52
        // gives ln(52/50)/ln 40.
        const bool namesFlutter = expectedPlains(preset)[FlutterTime] > 0.0f;
        const float flutter = setAfterPreset(table, preset.index)[FlutterTime];
        EXPECT_EQ(flutter > 0.0f, namesFlutter) << preset.name;
    }
}

TEST(FactoryPresets, IndicesOutsideTheListWriteTheDefaults)
{
    const ParameterTable table;
    const auto defaults = setAfterPreset(table, 0);
    // Indices past the last preset, negative indices and both int32 extremes must all write preset
    // 0's values.
    for (int32_t n : {28, -1, 1000, std::numeric_limits<int32_t>::min(),
                      std::numeric_limits<int32_t>::max()})
    {
        const auto set = setAfterPreset(table, n);
        for (size_t k = 0; k < set.size(); ++k)
            EXPECT_EQ(set[k], defaults[k]) << "preset " << n << " id " << k;
        EXPECT_STREQ(factoryPresetName(n), "");
        EXPECT_TRUE(factoryPresetValues(n).empty());
    }
}

TEST(FactoryPresets, NullSetIsIgnored)
{
    const ParameterTable table;
    // Passes as long as the call returns; there is no result to check.
    table.applyPreset(nullptr, 3);
}
} // namespace
