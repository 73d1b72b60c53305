// The room model's geometry: random factors, stereo angles, input taps, loop
// lengths, injection gains and the dry/wet energy normalisation.

#include "engine/RoomModel.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kSecondsPerMetre = 2.915452e-3f; // 1 / 343 m/s
constexpr float kSpeedOfSound = 343.0f;          // m/s
constexpr float kEdgeFactor = 1.4142135f;
constexpr float kClearanceM = 0.11247234f;
constexpr float kPrecedenceGapM = 0.22494468f;
constexpr float kHeadRadiusM = 0.13125f;
constexpr float kSphereFactor = 0.2387324f;     // 3 / (4 pi)
constexpr float kHalfSphereFactor = 0.1193662f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kQuarterPi = 0.7853982f;
constexpr float kEnergyFloor = 1e-25f;
constexpr int32_t kFaceLines = 6;
constexpr int32_t kEdgeLinesEnd = 18;

// Even channels (left side) take the sign -1, odd channels +1.
float channelSign(int32_t channel)
{
    return (channel & 1) != 0 ? 1.0f : -1.0f;
}

// Spreads 0..1 narrow an angle toward the centre; 1..2 push it toward hard left or right.
float reshapeAngle(float spread, float angle)
{
    if (spread <= 1.0f)
        return spread * angle;
    const float side = angle > 0.0f ? kHalfPi : -kHalfPi;
    return (side - angle) * (spread - 1.0f) + angle;
}
} // namespace

void RoomModel::computeLayoutFactors()
{
    seedLayoutRandom(random, layoutSeed);
    float sign = layoutRandom(random, -1.0f, 1.0f) >= 0.0f ? 1.0f : -1.0f;
    for (int32_t i = 0; i < lineCount; ++i)
    {
        layoutFactors[static_cast<size_t>(i)] = layoutRandom(random, 0.0f, 1.0f) * sign;
        sign = -sign;
    }
    // Wrapping add: the seeds are clamped far below the limit, but keep it defined.
    seedLayoutRandom(random, static_cast<int32_t>(static_cast<uint32_t>(layoutSeed) + 200u));
    for (int32_t i = 0; i < lineCount; ++i)
        loopFactors[static_cast<size_t>(i)] = layoutRandom(random, 0.0f, 1.0f);
}

void RoomModel::computeStereoAngles()
{
    seedLayoutRandom(random, static_cast<int32_t>(static_cast<uint32_t>(angleSeed) + 553u));
    float sign = layoutRandom(random, -1.0f, 1.0f) >= 0.0f ? 1.0f : -1.0f;
    for (int32_t i = 0; i < lineCount; ++i)
    {
        lineAngles[static_cast<size_t>(i)] = std::asin(layoutRandom(random, 0.0f, 1.0f)) * sign;
        sign = -sign;
    }
    lineAngles[0] = 0.0f; // line 0 starts centred
    computeHeadOffsets();
    computeSpeakerGains();
}

void RoomModel::computeHeadOffsets()
{
    for (int32_t i = 0; i < lineCount; ++i)
    {
        const float angle = std::clamp(reshapeAngle(headphones, lineAngles[static_cast<size_t>(i)]), -kHalfPi, kHalfPi);
        headOffsets[static_cast<size_t>(i)] = std::sin(angle) * kHeadRadiusM;
    }
}

void RoomModel::computeSpeakerGains()
{
    for (int32_t i = 0; i < lineCount; ++i)
    {
        const float angle = std::clamp(reshapeAngle(speakers, lineAngles[static_cast<size_t>(i)]), -kQuarterPi, kQuarterPi);
        for (int32_t c = 0; c < channelCount; ++c)
            speakerGains[c][i] = std::sin(kQuarterPi - channelSign(c) * angle) * kEdgeFactor;
    }
}

void RoomModel::layoutInputTaps()
{
    const int32_t n = lineCount;
    const float size = roomSize;
    std::array<float, kRoomMaxLines> distance{};
    std::array<float, kRoomMaxLines> spread{};
    for (int32_t i = 0; i < n; ++i)
    {
        const auto li = static_cast<size_t>(i);
        distance[li] = i < kFaceLines ? size : size * kEdgeFactor;
        spread[li] = spreadScale * layoutFactors[li] * size;
        if (spread[li] + distance[li] - kClearanceM - offset < 0.0f)
            spread[li] = spreadScale * size + spread[li];
    }
    // The nearest face reflection comes first.
    size_t nearest = 0;
    for (size_t i = 1; i < static_cast<size_t>(std::min(n, kFaceLines)); ++i)
        if (spread[i] < spread[nearest])
            nearest = i;
    swapFloats(&spread[0], &spread[nearest]);
    // Every other line arrives at least the precedence gap after line 0.
    for (size_t i = 1; i < static_cast<size_t>(n); ++i)
        if (spread[i] + distance[i] < (distance[0] + spread[0]) + kPrecedenceGapM)
            spread[i] = spread[i] + kPrecedenceGapM;

    for (int32_t i = 0; i < n; ++i)
    {
        const auto li = static_cast<size_t>(i);
        for (int32_t c = 0; c < channelCount; ++c)
        {
            const float path = (channelSign(c) * headOffsets[li] + (distance[li] + spread[li])) - offset;
            // A wide head offset can put a very near reflection a few samples
            // before the input; the network needs taps of 0 or more.
            inputTaps[c][i] = std::max(0, static_cast<int32_t>(std::round(path * sampleRate * kSecondsPerMetre)));
        }
    }
}

void RoomModel::layoutLoopLengths()
{
    const int32_t n = lineCount;
    const float lines = static_cast<float>(n);
    const float size = roomSize;
    int64_t tapSum = 0;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t c = 0; c < channelCount; ++c)
            tapSum += inputTaps[c][i];
    const float meanTapM = static_cast<float>(tapSum) / static_cast<float>(n * channelCount) *
                           (kSpeedOfSound / sampleRate);

    const float k = kSphereFactor;
    const float r1 = std::cbrt((lines + 1.0f) * k) * size - meanTapM - offset;
    const float r3 = std::cbrt(lines * lines * k + (lines + 1.0f) * k) * size - meanTapM - offset;
    const float r2 = std::cbrt(lines * lines * kHalfSphereFactor + (lines + 1.0f) * k) * size - meanTapM - offset;

    // Odd lines between the inner radii, even lines between the outer ones.
    std::array<float, kRoomMaxLines> radius{};
    float radiusSum = 0.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        const auto li = static_cast<size_t>(i);
        const float u = loopFactors[li];
        radius[li] = (i & 1) != 0 ? (r2 - r1) * u + r1 : (r3 - r2) * u + r2;
        radiusSum += radius[li];
    }
    const float shift = r2 - radiusSum / lines;
    for (int32_t i = 0; i < n; ++i)
        radius[static_cast<size_t>(i)] += shift;

    for (int32_t i = 0; i < n; ++i)
    {
        int32_t lineTapSum = 0;
        for (int32_t c = 0; c < channelCount; ++c)
            lineTapSum += inputTaps[c][i];
        const float meanTap = static_cast<float>(lineTapSum) / static_cast<float>(channelCount);
        const float length =
            std::floor((radius[static_cast<size_t>(i)] - meanTapM) * sampleRate * kSecondsPerMetre + meanTap + 0.5f);
        const int32_t loop = length > 0.0f ? static_cast<int32_t>(length) : 0;
        for (int32_t c = 0; c < channelCount; ++c)
            loopLengths[c][i] = loop;
    }
}

void RoomModel::computeInjectionGains(float gain)
{
    const float offsetSamples = offset * sampleRate * kSecondsPerMetre;
    for (int32_t i = 0; i < lineCount; ++i)
    {
        // Face lines enter after one pass of feedback gain, edge lines after two.
        const float order = i < kFaceLines ? gain : gain * gain;
        for (int32_t c = 0; c < channelCount; ++c)
            injectionGains[c][i] = (order * offsetSamples) / (static_cast<float>(inputTaps[c][i]) + offsetSamples) *
                                   speakerGains[c][i];
    }
}

void RoomModel::normalizeDryWet()
{
    float energy = 0.0f;
    for (int32_t c = 0; c < channelCount; ++c)
        for (int32_t i = 0; i < pendingLineCount; ++i)
            energy += injectionGains[c][i] * injectionGains[c][i];
    injectionEnergy = energy;
    const float channels = static_cast<float>(channelCount);
    if (!(energy > 0.0f))
    {
        // Nothing is injected (the 8-line network has no feedback gain): the
        // output is the dry signal at unity whatever the mix.
        wetGain = wetLaw + kEnergyFloor;
        dryGain = freezeWetOnly ? 0.0f : 1.0f + kEnergyFloor;
        return;
    }
    // Keeps the total energy of an impulse (dry plus injected) at E + Nc.
    const float e = std::sqrt((energy + channels) / (dryLaw * dryLaw * channels + wetLaw * wetLaw * energy));
    wetGain = e * wetLaw + kEnergyFloor;
    dryGain = e * dryLaw + kEnergyFloor;
    if (freezeWetOnly)
        dryGain = 0.0f;
}

void RoomModel::computeMeanLoopLength()
{
    int64_t sum = 0;
    for (int32_t c = 0; c < channelCount; ++c)
        for (int32_t i = 0; i < lineCount; ++i)
            sum += loopLengths[c][i];
    meanLoopSamples = static_cast<float>(sum) / static_cast<float>(lineCount * channelCount);
    meanLoopMs = meanLoopSamples * 1000.0f / sampleRate;
}

// Caps every tap and loop at what the engine's rings are sized for.
void RoomModel::limitDelays()
{
    const int32_t maxTap = roomMaxInputTapSamples(sampleRate);
    const int32_t maxLoop = roomMaxLoopLengthSamples(sampleRate);
    for (int32_t c = 0; c < channelCount; ++c)
        for (int32_t i = 0; i < lineCount; ++i)
        {
            inputTaps[c][i] = std::clamp(inputTaps[c][i], 0, maxTap);
            loopLengths[c][i] = std::clamp(loopLengths[c][i], 0, maxLoop);
        }
}

bool RoomModel::update()
{
    if (channelCount <= 0 || pendingLineCount <= 0)
        return false;
    layoutInputTaps();
    layoutLoopLengths();
    feedbackGain = calibrationGain ? *calibrationGain
                                   : lookupFeedbackGain(pendingLineCount, roomSize, wetness, decayTime);
    computeInjectionGains(feedbackGain);
    normalizeDryWet();
    if (calibrationGain)
        dryGain = wetGain = 1.0f;
    computeMeanLoopLength();
    if (flutterPeriodMs > 0.0f)
    {
        applyFlutter();
        // A loop h / M times longer needs its per-pass gain raised to that power.
        feedbackGain = -std::pow(std::fabs(feedbackGain), flutterPower);
    }
    if (predelayMs > 0.0f)
        applyPredelay();
    limitDelays();
    dirty = 0;
    sortLoopColumns(loopLengths, channelCount, lineCount);
    layoutValid = true;
    return true;
}
