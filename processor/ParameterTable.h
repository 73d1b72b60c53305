#pragma once

// Per value parameter (ids 0..32): default, minimum and maximum in plain units
// and the law that maps the host's normalised value to the plain value the
// engine takes, and back. All arithmetic is 32-bit float.
//
// Ids outside the table are never used as an array index: they convert as
// the identity and have default 0.

#include <array>
#include <cstdint>

// How a row converts; stored as int32, and any other number behaves as Identity.
enum class ConversionKind : int32_t
{
    Linear = 0,
    LinearRounded = 1,   // to plain: rounded to a whole number
    LinearTruncated = 2, // to plain: truncated to a whole number (list index)
    Log = 3,
    LogOffset1 = 4,      // logarithmic over plain + 1
    LogOffset15 = 5,     // logarithmic over plain + 15 (lets milliseconds start at 0)
    LogOffset100 = 6,    // logarithmic over plain + 100
    Sqrt = 7,
    Cbrt = 8,
    Decibel = 9,         // plain is a gain factor, min and max in dB
    Identity = 10,
};

class ParameterTable
{
public:
    // Rows 0..32 are the value parameters; row 33 exists but is never set.
    static constexpr int32_t kRowCount = 34;

    ParameterTable() noexcept;

    float toNormalized(int32_t id, float plain) const noexcept;
    float toPlain(int32_t id, float normalized) const noexcept;

    // toPlain(id, set[id]) for a set of normalised values indexed by id; ids
    // outside 0..32 (beyond any set) and a null set give 0.
    float plainValue(int32_t id, const float* set) const noexcept;

    // The normalised value of the row's own default.
    float defaultNormalized(int32_t id) const noexcept;

    // The offset-logarithmic law with offset b over the row's bounds.
    float logOffsetToPlain(int32_t id, float normalized, float offset) const noexcept;
    float logOffsetToNormalized(int32_t id, float plain, float offset) const noexcept;

    // Overwrites one row; ids outside the table are ignored.
    void setRow(int32_t id, float defaultPlain, float min, float max, int32_t conversionKind) noexcept;

    // Writes factory preset n into set (ids 2..32 but Output Gain and Load
    // Preset): the table defaults overwritten by what the preset names. Any n
    // outside the presets writes the defaults.
    void applyPreset(float* set, int32_t presetIndex) const noexcept;

    std::array<float, kRowCount> defaultValue{};
    std::array<float, kRowCount> minValue{};
    std::array<float, kRowCount> maxValue{};
    std::array<int32_t, kRowCount> kind{};

private:
    struct Row
    {
        float defaultPlain;
        float min;
        float max;
        int32_t kind;
    };
    Row row(int32_t id) const noexcept;
    static bool hasRow(int32_t id) noexcept { return id >= 0 && id < kRowCount; }
};
