#include "engine/TapDelayNetwork.h"

#include "engine/MultiLevelArray.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kFadeFloor = 0.001f;           // -60 dB ends a crossfade
constexpr float kFadeSecondsTimesTen = 9.999999f; // 60 dB per 100 ms: 0.001^(10 / rate)

int32_t clampTap(int32_t tap, int32_t maxTap)
{
    return std::clamp(tap, 0, maxTap);
}

}  // namespace

TapDelayNetwork::TapDelayNetwork() : tickFunction(&TapDelayNetwork::tickSingle) {}

TapDelayNetwork::~TapDelayNetwork()
{
    release();
}

void TapDelayNetwork::release()
{
    deleteArray3D(rings, capacityChannels, kMaxLines);
    deleteArray2D(ringLength, capacityChannels);
    deleteArray3D(inputTaps, kSlots, capacityChannels);
    deleteArray3D(feedbackTaps, kSlots, capacityChannels);
    deleteArray3D(injectionGains, kSlots, capacityChannels);
    capacityChannels = 0;
}

void TapDelayNetwork::setSampleRate(float sampleRate)
{
    crossfadeThreshold = kFadeFloor;
    crossfadeCoefficient = std::pow(kFadeFloor, kFadeSecondsTimesTen / sampleRate);
}

void TapDelayNetwork::allocate(int32_t maxChannels, int32_t maxDelaySamples)
{
    release();
    capacityChannels = std::max(maxChannels, 0);
    ringSize = std::max(maxDelaySamples, 1) + 1;
    const int32_t size = ringSize;
    readPos = 0;
    rings = newArray3D<float>(capacityChannels, kMaxLines, size);
    ringLength = newArray2D<int32_t>(capacityChannels, kMaxLines);
    inputTaps = newArray3D<int32_t>(kSlots, capacityChannels, kMaxLines);
    feedbackTaps = newArray3D<int32_t>(kSlots, capacityChannels, kMaxLines);
    injectionGains = newArray3D<float>(kSlots, capacityChannels, kMaxLines);
    numChannels = std::min(numChannels, capacityChannels);
}

void TapDelayNetwork::zeroRingSpan(float* ring, int32_t fromDistance, int32_t toDistance) noexcept
{
    const int32_t size = ringSize;
    const int32_t count = toDistance - fromDistance;
    if (count <= 0)
        return;
    const int32_t start = wrap(readPos + fromDistance);
    const int32_t first = std::min(count, size - start);
    std::memset(ring + start, 0, static_cast<size_t>(first) * sizeof(float));
    if (count > first)
        std::memset(ring, 0, static_cast<size_t>(count - first) * sizeof(float));
}

void TapDelayNetwork::emptyRings() noexcept
{
    for (int32_t c = 0; c < capacityChannels; ++c)
    {
        for (int32_t l = 0; l < kMaxLines; ++l)
        {
            zeroRingSpan(rings[c][l], 0, ringLength[c][l]);
            ringLength[c][l] = 0;
            for (int32_t s = 0; s < kSlots; ++s)
            {
                inputTaps[s][c][l] = 0;
                feedbackTaps[s][c][l] = 0;
                injectionGains[s][c][l] = 0.0f;
            }
        }
    }
}

void TapDelayNetwork::setNumChannels(int32_t channels)
{
    channels = std::clamp(channels, 0, capacityChannels);
    if (channels == numChannels)
        return;
    emptyRings();
    numChannels = channels;
}

void TapDelayNetwork::setNumLines(int32_t lines)
{
    lines = std::clamp(lines, 0, kMaxLines);
    if (lines == numLines)
        return;
    emptyRings();
    numLines = lines;
}

void TapDelayNetwork::loadTapSet(int32_t* const* newInputTaps, int32_t* const* loopLengths,
                                 float* const* gains, float dry, float wet) noexcept
{
    int32_t slot;
    if (nextSet == currentSet)
    {
        slot = (currentSet + 1) % kSlots;
        nextSet = slot;
    }
    else
    {
        slot = (nextSet + 1) % kSlots;
    }
    pendingSet = slot;
    setDryGain[slot] = std::isfinite(dry) ? dry : 0.0f;
    tickFunction = &TapDelayNetwork::tickCrossfading;

    for (int32_t c = 0; c < numChannels; ++c)
    {
        for (int32_t l = 0; l < numLines; ++l)
        {
            inputTaps[slot][c][l] = clampTap(newInputTaps[c][l], ringSize - 1);
            feedbackTaps[slot][c][l] = clampTap(loopLengths[c][l], ringSize - 1);
            const float gain = wet * gains[c][l];
            injectionGains[slot][c][l] = std::isfinite(gain) ? gain : 0.0f;

            // The stale slots count too, so a ring shrinks only when all allow it.
            int32_t longest = 0;
            for (int32_t s = 0; s < kSlots; ++s)
                longest = std::max({longest, inputTaps[s][c][l], feedbackTaps[s][c][l]});
            const int32_t newLength = longest + 1;
            if (newLength < ringLength[c][l])
                zeroRingSpan(rings[c][l], newLength, ringLength[c][l]);
            ringLength[c][l] = newLength;
        }
    }
}

void TapDelayNetwork::stepCrossfade() noexcept
{
    if (nextSet == currentSet)
        return;
    crossfade = crossfadeCoefficient * crossfade;
    if (crossfade > crossfadeThreshold)
        return;
    crossfade = 1.0f;
    currentSet = nextSet;
    if (nextSet == pendingSet)
    {
        tickFunction = &TapDelayNetwork::tickSingle;
        dryGain = setDryGain[currentSet];  // exactly the new set's, not 99.9 % of it
        return;
    }
    nextSet = pendingSet;  // the queued set fades in at once
}

void TapDelayNetwork::tickSingle(const float* feedbackIn, float input, float* lineOut,
                                 int32_t channel) noexcept
{
    float* const* channelRings = rings[channel];
    const int32_t* inTap = inputTaps[currentSet][channel];
    const int32_t* fbTap = feedbackTaps[currentSet][channel];
    const float* gain = injectionGains[currentSet][channel];
    const int32_t pos = readPos;
    for (int32_t l = 0; l < numLines; ++l)
    {
        float* ring = channelRings[l];
        ring[wrap(pos + fbTap[l])] += feedbackIn[l];
        ring[wrap(pos + inTap[l])] += input * gain[l];
        lineOut[l] = ring[pos];
        ring[pos] = 0.0f;
    }
}

void TapDelayNetwork::tickCrossfading(const float* feedbackIn, float input, float* lineOut,
                                      int32_t channel) noexcept
{
    const float a = crossfade;
    const float b = 1.0f - a;
    dryGain = b * setDryGain[nextSet] + a * setDryGain[currentSet];
    float* const* channelRings = rings[channel];
    const int32_t* oldIn = inputTaps[currentSet][channel];
    const int32_t* oldFb = feedbackTaps[currentSet][channel];
    const float* oldGain = injectionGains[currentSet][channel];
    const int32_t* newIn = inputTaps[nextSet][channel];
    const int32_t* newFb = feedbackTaps[nextSet][channel];
    const float* newGain = injectionGains[nextSet][channel];
    const int32_t pos = readPos;
    for (int32_t l = 0; l < numLines; ++l)
    {
        float* ring = channelRings[l];
        ring[wrap(pos + oldFb[l])] += feedbackIn[l] * a;
        ring[wrap(pos + oldIn[l])] += input * oldGain[l] * a;
        ring[wrap(pos + newFb[l])] += b * feedbackIn[l];
        ring[wrap(pos + newIn[l])] += input * newGain[l] * b;
        lineOut[l] = ring[pos];
        ring[pos] = 0.0f;
    }
}

void TapDelayNetwork::reset() noexcept
{
    currentSet = nextSet = pendingSet;
    crossfade = 1.0f;
    dryGain = setDryGain[pendingSet];
    tickFunction = &TapDelayNetwork::tickSingle;
}

void TapDelayNetwork::clear() noexcept
{
    for (int32_t c = 0; c < capacityChannels; ++c)
        for (int32_t l = 0; l < kMaxLines; ++l)
            std::memset(rings[c][l], 0, static_cast<size_t>(ringSize) * sizeof(float));
}
