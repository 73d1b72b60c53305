#pragma once

// The 28 factory presets: a name and the plain values it sets; every value
// parameter it does not name takes the parameter table's default.

#include <cstdint>
#include <span>

struct PresetValue
{
    int32_t id;  // parameter id 3..32
    float plain; // in the parameter's plain unit
};

inline constexpr int32_t kFactoryPresetCount = 28;

// The values preset n names; empty for "Default" and for any n outside 0..27.
std::span<const PresetValue> factoryPresetValues(int32_t presetIndex) noexcept;

// The preset's name as the Load Preset list shows it; "" for n outside 0..27.
const char* factoryPresetName(int32_t presetIndex) noexcept;
