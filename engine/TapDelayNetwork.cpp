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

// Positions and taps stay below the ring's length, so one subtraction wraps
// their sum.
inline int32_t wrapAt(int32_t position, int32_t length)
{
    return position >= length ? position - length : position;
}

// Where one tap of each of a channel's first Lanes lines writes this tick, and
// (advanceReads) where each line is read before its read position moves on.
// Independent lanes of a fixed count, which the compiler vectorises. Lines
// beyond the count in use are one-sample rings with zero taps, so their lanes
// compute harmless positions nothing uses.
template <int32_t Lanes>
void tapPositions(
    const int32_t* __restrict readPos, const int32_t* __restrict length, const int32_t* __restrict tap,
    int32_t* __restrict at) noexcept
{
    for (int32_t l = 0; l < Lanes; ++l)
        at[l] = wrapAt(readPos[l] + tap[l], length[l]);
}

template <int32_t Lanes>
void advanceReads(
    int32_t* __restrict readPos, const int32_t* __restrict length, int32_t* __restrict readAt) noexcept
{
    for (int32_t l = 0; l < Lanes; ++l)
    {
        readAt[l] = readPos[l];
        readPos[l] = wrapAt(readPos[l] + 1, length[l]);
    }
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
    deleteArray2D(readPos, capacityChannels);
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
    ringCapacity = std::max(maxDelaySamples, 1) + 1;
    ringLength = newArray2D<int32_t>(capacityChannels, kMaxLines);
    readPos = newArray2D<int32_t>(capacityChannels, kMaxLines);
    // Zeroed (so touched) here: a ring growing later must not page-fault on
    // the audio thread.
    rings = newArray3D<float>(capacityChannels, kMaxLines, ringCapacity);
    for (int32_t c = 0; c < capacityChannels; ++c)
        std::fill_n(ringLength[c], kMaxLines, 1);
    inputTaps = newArray3D<int32_t>(kSlots, capacityChannels, kMaxLines);
    feedbackTaps = newArray3D<int32_t>(kSlots, capacityChannels, kMaxLines);
    injectionGains = newArray3D<float>(kSlots, capacityChannels, kMaxLines);
    numChannels = std::min(numChannels, capacityChannels);
}

// Read order is head = ring[pos..length) then ring[0..pos). Only the head
// moves: to the end of the new length (its tail then wraps to 0 and keeps
// its place), or to the front when it alone fills the shorter ring.
void TapDelayNetwork::resizeRing(int32_t channel, int32_t line, int32_t newLength) noexcept
{
    float* ring = rings[channel][line];
    const int32_t length = ringLength[channel][line];
    const int32_t pos = readPos[channel][line];
    const int32_t head = length - pos;
    if (head >= newLength)
    {
        std::memmove(ring, ring + pos, static_cast<size_t>(newLength) * sizeof(float));
        readPos[channel][line] = 0;
    }
    else
    {
        const int32_t newPos = newLength - head;
        std::memmove(ring + newPos, ring + pos, static_cast<size_t>(head) * sizeof(float));
        if (newPos > pos)  // grown: silence between the old samples' end and the head
            std::fill(ring + pos, ring + newPos, 0.0f);
        readPos[channel][line] = newPos;
    }
    ringLength[channel][line] = newLength;
}

void TapDelayNetwork::emptyRings() noexcept
{
    for (int32_t c = 0; c < capacityChannels; ++c)
    {
        for (int32_t l = 0; l < kMaxLines; ++l)
        {
            std::fill_n(rings[c][l], ringLength[c][l], 0.0f);
            ringLength[c][l] = 1;  // a one-sample ring: safe to tick before a set arrives
            readPos[c][l] = 0;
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
            inputTaps[slot][c][l] = clampTap(newInputTaps[c][l], ringCapacity - 1);
            feedbackTaps[slot][c][l] = clampTap(loopLengths[c][l], ringCapacity - 1);
            const float gain = wet * gains[c][l];
            injectionGains[slot][c][l] = std::isfinite(gain) ? gain : 0.0f;

            // The stale slots count too, so a ring shrinks only when all allow it.
            int32_t longest = 0;
            for (int32_t s = 0; s < kSlots; ++s)
                longest = std::max({longest, inputTaps[s][c][l], feedbackTaps[s][c][l]});
            if (longest + 1 != ringLength[c][l])
                resizeRing(c, l, longest + 1);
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

// Both ticks work in two passes: first every line's positions and injected
// input (independent lanes, vectorised; 8 lanes when 8 lines are in use, else
// all 16), then the ring accesses, one ring after the other in the order the
// taps are written.
void TapDelayNetwork::tickSingle(const float* feedbackIn, float input, float* lineOut,
                                 int32_t channel) noexcept
{
    if (numLines <= kMaxLines / 2)
        tickSingleLanes<kMaxLines / 2>(feedbackIn, input, lineOut, channel);
    else
        tickSingleLanes<kMaxLines>(feedbackIn, input, lineOut, channel);
}

void TapDelayNetwork::tickCrossfading(const float* feedbackIn, float input, float* lineOut,
                                      int32_t channel) noexcept
{
    if (numLines <= kMaxLines / 2)
        tickCrossfadingLanes<kMaxLines / 2>(feedbackIn, input, lineOut, channel);
    else
        tickCrossfadingLanes<kMaxLines>(feedbackIn, input, lineOut, channel);
}

template <int32_t Lanes>
void TapDelayNetwork::tickSingleLanes(const float* __restrict feedbackIn, float input,
                                      float* __restrict lineOut, int32_t channel) noexcept
{
    enum { kFeedback, kInput, kRead };
    int32_t at[3][Lanes];
    int32_t* pos = readPos[channel];
    const int32_t* length = ringLength[channel];
    tapPositions<Lanes>(pos, length, feedbackTaps[currentSet][channel], at[kFeedback]);
    tapPositions<Lanes>(pos, length, inputTaps[currentSet][channel], at[kInput]);
    advanceReads<Lanes>(pos, length, at[kRead]);

    const float* __restrict gain = injectionGains[currentSet][channel];
    float injected[Lanes];
    for (int32_t l = 0; l < Lanes; ++l)
        injected[l] = input * gain[l];

    float* const* channelRings = rings[channel];
    const int32_t lines = std::min(numLines, Lanes);
    for (int32_t l = 0; l < lines; ++l)
    {
        float* ring = channelRings[l];
        ring[at[kFeedback][l]] += feedbackIn[l];
        ring[at[kInput][l]] += injected[l];
        lineOut[l] = ring[at[kRead][l]];
        ring[at[kRead][l]] = 0.0f;
    }
}

template <int32_t Lanes>
void TapDelayNetwork::tickCrossfadingLanes(const float* __restrict feedbackIn, float input,
                                           float* __restrict lineOut, int32_t channel) noexcept
{
    const float a = crossfade;
    const float b = 1.0f - a;
    dryGain = b * setDryGain[nextSet] + a * setDryGain[currentSet];

    enum { kOldFeedback, kOldInput, kNewFeedback, kNewInput, kRead };
    int32_t at[5][Lanes];
    int32_t* pos = readPos[channel];
    const int32_t* length = ringLength[channel];
    tapPositions<Lanes>(pos, length, feedbackTaps[currentSet][channel], at[kOldFeedback]);
    tapPositions<Lanes>(pos, length, inputTaps[currentSet][channel], at[kOldInput]);
    tapPositions<Lanes>(pos, length, feedbackTaps[nextSet][channel], at[kNewFeedback]);
    tapPositions<Lanes>(pos, length, inputTaps[nextSet][channel], at[kNewInput]);
    advanceReads<Lanes>(pos, length, at[kRead]);

    const float* __restrict oldGain = injectionGains[currentSet][channel];
    const float* __restrict newGain = injectionGains[nextSet][channel];
    float oldInjected[Lanes];
    float newInjected[Lanes];
    for (int32_t l = 0; l < Lanes; ++l)
    {
        oldInjected[l] = input * oldGain[l] * a;
        newInjected[l] = input * newGain[l] * b;
    }

    float* const* channelRings = rings[channel];
    const int32_t lines = std::min(numLines, Lanes);
    for (int32_t l = 0; l < lines; ++l)
    {
        float* ring = channelRings[l];
        ring[at[kOldFeedback][l]] += feedbackIn[l] * a;
        ring[at[kOldInput][l]] += oldInjected[l];
        ring[at[kNewFeedback][l]] += b * feedbackIn[l];
        ring[at[kNewInput][l]] += newInjected[l];
        lineOut[l] = ring[at[kRead][l]];
        ring[at[kRead][l]] = 0.0f;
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
            std::fill_n(rings[c][l], ringLength[c][l], 0.0f);
}
