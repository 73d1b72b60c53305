/*
 * Builds the parameter table from a constant list of rows and converts between the host's
 * normalised values and the engine's plain units, using each row's law. The constructor first
 * marks every row Identity, then copies kRows in. row() reads one id back as a bundle and falls
 * back to zeros and Identity for an id outside the table, so every conversion goes through the
 * same switch. applyPreset builds a preset in plain units and converts it once, slot by slot, into
 * a set of normalised values.
 */
#include "processor/ParameterTable.h"

#include <algorithm>
#include <cmath>

#include "processor/FactoryPresets.h"
#include "processor/ParameterIds.h"
#include "processor/RelaxedAccess.h"
#include "processor/SaturatingCast.h"

namespace
{
struct RowSpec
{
    int32_t id;
    float defaultPlain;
    float min;
    float max;
    ConversionKind kind;
};

using K = ConversionKind;

// Plain units: seconds, metres, hertz, decibels, milliseconds, note and list indices.
constexpr RowSpec kRows[] = {
    {AB, 0.0f, 0.0f, 1.0f, K::LinearRounded},
    {Bypass, 0.0f, 0.0f, 1.0f, K::LinearRounded},
    {Reserved, 0.0f, 0.0f, 0.0f, K::Identity},
    {RoomShape, 172.0f, 0.0f, 999.0f, K::LinearRounded},
    {DecayTime, 1.0f, 0.125f, 32.0f, K::Log},
    {AcoustWetness, 0.15f, 0.0f, 1.0f, K::Linear},
    {RoomSize, 8.0f, 1.5f, 25.0f, K::Log},
    {LoDecayFreq, 100.0f, 20.0f, 20000.0f, K::Log},
    {HiDecayFreq, 150.0f, 20.0f, 20000.0f, K::Log},
    {LoDecayRate, 1.0f, 0.0f, 1.0f, K::Linear},
    {HiDecayRate, 0.3f, 0.0f, 1.0f, K::Linear},
    {Headphones, 1.0f, 0.0f, 2.0f, K::Linear},
    {Speakers, 1.0f, 0.0f, 2.0f, K::Linear},
    {OutputGain, 0.0f, -40.0f, 40.0f, K::Linear},
    {LineCount, 16.0f, 8.0f, 16.0f, K::LinearRounded},
    {PredelayTime, 0.0f, 0.0f, 1500.0f, K::LogOffset15},
    {PredelayNotesMenu, 0.0f, 0.0f, 32.0f, K::LinearTruncated},
    {PredelayNotes, 0.0f, 0.0f, 32.0f, K::LinearTruncated},
    {PredelaySync, 0.0f, 0.0f, 1.0f, K::LinearRounded},
    // Default 0 lies below the minimum: flutter off (normalised minus infinity).
    {FlutterTime, 0.0f, 50.0f, 2000.0f, K::Log},
    {FlutterPersist, 0.5f, 0.0f, 1.0f, K::Linear},
    {FlutterNotesMenu, 0.0f, 0.0f, 32.0f, K::LinearTruncated},
    {FlutterNotes, 0.0f, 0.0f, 32.0f, K::LinearTruncated},
    {FlutterSync, 0.0f, 0.0f, 1.0f, K::LinearRounded},
    {DryWet, 0.5f, 0.0f, 1.0f, K::Linear},
    {FreezeMode, 0.0f, 0.0f, 3.0f, K::LinearTruncated},
    {FreezeHiLo, 1.0f, 0.0f, 1.0f, K::LinearRounded},
    {FreezeWetOnly, 0.0f, 0.0f, 1.0f, K::LinearRounded},
    {FreezeEchos, 0.0f, 0.0f, 1.0f, K::LinearRounded},
    // Raw freeze reference levels, -1 when none is stored.
    {FreezeFeedbackRef, -1.0f, 0.0f, 0.0f, K::Identity},
    {FreezeWetRef, -1.0f, 0.0f, 0.0f, K::Identity},
    {LoadPreset, 0.0f, 0.0f, 27.0f, K::LinearRounded},
    {HiLoMode, 0.0f, 0.0f, 1.0f, K::LinearRounded},
};

float linearToPlain(float x, float min, float max) noexcept
{
    return min + (max - min) * x;
}

float linearToNormalized(float p, float min, float max) noexcept
{
    return (p - min) / (max - min);
}

// Whole-number laws convert through a 32-bit integer; out-of-range and NaN
// inputs saturate instead of being undefined.
float truncated(float value) noexcept
{
    return static_cast<float>(saturatingCast<int32_t>(value));
}

float decibelToGain(float decibels) noexcept
{
    return std::pow(10.0f, 0.05f * decibels);
}

float gainToDecibel(float gain) noexcept
{
    // Floors the gain so that a gain of 0 gives -500 dB instead of the logarithm of zero.
    constexpr float kSmallestGain = 1e-25f;
    return 20.0f * std::log10(std::max(gain, kSmallestGain));
}

// Called only for the three offset-logarithmic kinds; LogOffset100 and any other kind fall through
// to 100.
float offsetFor(int32_t kind) noexcept
{
    switch (static_cast<ConversionKind>(kind))
    {
    case K::LogOffset1:
        return 1.0f;
    case K::LogOffset15:
        return 15.0f;
    default:
        return 100.0f;
    }
}
} // namespace

ParameterTable::ParameterTable() noexcept
{
    // Row 33 appears in no RowSpec, so this fill is what makes it convert as identity; its bounds
    // and default stay 0.
    kind.fill(static_cast<int32_t>(K::Identity));
    for (const RowSpec& spec : kRows)
        setRow(spec.id, spec.defaultPlain, spec.min, spec.max, static_cast<int32_t>(spec.kind));
}

ParameterTable::Row ParameterTable::row(int32_t id) const noexcept
{
    // An id outside 0..33 gets the identity law, so toPlain and toNormalized return its value
    // unchanged.
    if (!hasRow(id))
        return {0.0f, 0.0f, 0.0f, static_cast<int32_t>(K::Identity)};
    const auto i = static_cast<size_t>(id);
    return {defaultValue[i], minValue[i], maxValue[i], kind[i]};
}

void ParameterTable::setRow(int32_t id, float defaultPlain, float min, float max,
                            int32_t conversionKind) noexcept
{
    if (!hasRow(id))
        return;
    const auto i = static_cast<size_t>(id);
    defaultValue[i] = defaultPlain;
    minValue[i] = min;
    maxValue[i] = max;
    kind[i] = conversionKind;
}

float ParameterTable::toPlain(int32_t id, float x) const noexcept
{
    const Row r = row(id);
    switch (static_cast<ConversionKind>(r.kind))
    {
    case K::Linear:
        return linearToPlain(x, r.min, r.max);
    case K::LinearRounded:
        // Adding 0.5 before truncating rounds non-negative halves up: for Room Shape, x = 0.5
        // gives 499.5 + 0.5 = 500.
        return truncated(linearToPlain(x, r.min, r.max) + 0.5f);
    case K::LinearTruncated:
        return truncated(linearToPlain(x, r.min, r.max));
    case K::Log:
        // Geometric interpolation between the bounds: for Decay Time, 0.125..32 s, x = 0.5 gives
        // 0.125 * sqrt(256) = 2 s.
        return r.min * std::exp(std::log(r.max / r.min) * x);
    case K::LogOffset1:
    case K::LogOffset15:
    case K::LogOffset100:
        return logOffsetToPlain(id, x, offsetFor(r.kind));
    case K::Sqrt:
    {
        const float root = linearToPlain(x, std::sqrt(r.min), std::sqrt(r.max));
        return root * root;
    }
    case K::Cbrt:
    {
        const float root = linearToPlain(x, std::cbrt(r.min), std::cbrt(r.max));
        return root * root * root;
    }
    case K::Decibel:
        // The normalised value moves linearly in decibels, then becomes a gain factor: over
        // -40..40 dB, x = 0.5 gives 0 dB, a gain of 1.
        return decibelToGain(linearToPlain(x, r.min, r.max));
    default:
        return x;
    }
}

float ParameterTable::toNormalized(int32_t id, float p) const noexcept
{
    const Row r = row(id);
    switch (static_cast<ConversionKind>(r.kind))
    {
    case K::Linear:
    case K::LinearRounded:
    case K::LinearTruncated:
        return linearToNormalized(p, r.min, r.max);
    case K::Log:
    {
        const float reciprocalMin = 1.0f / r.min;
        // Inverse of the Log case: a Decay Time of 1 s gives ln 8 / ln 256 = 0.375. A plain 0,
        // such as the Flutter Time default, gives minus infinity.
        return std::log(p * reciprocalMin) / std::log(r.max * reciprocalMin);
    }
    case K::LogOffset1:
    case K::LogOffset15:
    case K::LogOffset100:
        return logOffsetToNormalized(id, p, offsetFor(r.kind));
    case K::Sqrt:
        return linearToNormalized(std::sqrt(p), std::sqrt(r.min), std::sqrt(r.max));
    case K::Cbrt:
        return linearToNormalized(std::cbrt(p), std::cbrt(r.min), std::cbrt(r.max));
    case K::Decibel:
        return linearToNormalized(gainToDecibel(p), r.min, r.max);
    default:
        return p;
    }
}

float ParameterTable::logOffsetToPlain(int32_t id, float x, float b) const noexcept
{
    const Row r = row(id);
    // Shifting the range by b lets a minimum of 0 work: Predelay Time, 0..1500 ms with b = 15,
    // maps x = 0 to 15 - 15 = 0 and x = 1 to 1515 - 15 = 1500.
    const float logLow = std::log(r.min + b);
    return std::exp((std::log(r.max + b) - logLow) * x + logLow) - b;
}

float ParameterTable::logOffsetToNormalized(int32_t id, float p, float b) const noexcept
{
    const Row r = row(id);
    // Mirror of logOffsetToPlain: the log of (p + b) / (b + min) over the log of (b + max) / (b +
    // min), so p = min gives log 1 = 0.
    const float c = 1.0f / (b + r.min);
    return std::log((p + b) * c) / std::log((b + r.max) * c);
}

float ParameterTable::plainValue(int32_t id, const float* set) const noexcept
{
    if (set == nullptr || !isValueSlot(id))
        return 0.0f;
    return toPlain(id, set[id]);
}

float ParameterTable::defaultNormalized(int32_t id) const noexcept
{
    return toNormalized(id, row(id).defaultPlain);
}

void ParameterTable::applyPreset(float* set, int32_t presetIndex) const noexcept
{
    if (set == nullptr)
        return;
    // Works in plain units so each preset can name values as they are read; slots 0 and 1 of this
    // buffer stay zero and are never stored.
    std::array<float, kValueSlotCount> plain{};
    for (int32_t k = kFirstSetSlot; k < kValueSlotCount; ++k)
        plain[static_cast<size_t>(k)] = defaultValue[static_cast<size_t>(k)];
    // Preset entries with an id outside 2..32 are dropped; a later entry for the same id
    // overwrites an earlier one.
    for (const PresetValue& value : factoryPresetValues(presetIndex))
        if (value.id >= kFirstSetSlot && value.id < kValueSlotCount)
            plain[static_cast<size_t>(value.id)] = value.plain;
    // A preset keeps the output gain, and Load Preset keeps the value that chose it.
    // The set may be read by the controller's thread meanwhile: whole-float stores.
    for (int32_t k = kFirstSetSlot; k < kValueSlotCount; ++k)
        if (k != OutputGain && k != LoadPreset)
            Steinberg::Vst::storeRelaxed(set[k], toNormalized(k, plain[static_cast<size_t>(k)]));
}
