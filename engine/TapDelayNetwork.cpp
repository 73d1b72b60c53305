#include "engine/TapDelayNetwork.h"

#include "engine/MultiLevelArray.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr float kFadeFloor = 0.001f;           // -60 dB ends a crossfade
constexpr float kFadeSecondsTimesTen = 9.999999f; // 60 dB per 100 ms: 0.001^(10 / rate)

int32_t clampTap(int32_t tap, int32_t maxTap)
{
    return std::clamp(tap, 0, maxTap);
}

constexpr int32_t kWordBits = 64;
constexpr uint64_t kAllBits = ~uint64_t{0};

// Where one tap of each of a channel's first Lanes lines writes this tick.
// Independent lanes of a fixed count, which the compiler vectorises. Lines
// beyond the count in use have zero taps, so their lanes compute harmless
// positions nothing uses.
template <int32_t Lanes>
void tapPositions(int32_t readPos, int32_t capacity, const int32_t* __restrict tap,
                  int32_t* __restrict at) noexcept
{
    for (int32_t l = 0; l < Lanes; ++l)
    {
        const int32_t position = readPos + tap[l];
        at[l] = position >= capacity ? position - capacity : position;
    }
}

// Bits [first, last) of a word.
uint64_t bitRange(int32_t first, int32_t last) noexcept
{
    const uint64_t upToLast = last >= kWordBits ? kAllBits : (uint64_t{1} << last) - 1;
    return upToLast & (kAllBits << first);
}

}  // namespace

TapDelayNetwork::TapDelayNetwork() : tickFunction(&TapDelayNetwork::tickSingle) {}

TapDelayNetwork::~TapDelayNetwork()
{
    release();
}

void TapDelayNetwork::release()
{
    deleteArray2D(rings, capacityChannels);
    deleteArray1D(ringStorage);
    deleteArray2D(ringLength, capacityChannels);
    deleteArray3D(inputTaps, kSlots, capacityChannels);
    deleteArray3D(feedbackTaps, kSlots, capacityChannels);
    deleteArray3D(injectionGains, kSlots, capacityChannels);
    deleteArray3D(dirtyChunks, capacityChannels, kMaxLines);
    deleteArray2D(dirtyCount, capacityChannels);
    capacityChannels = 0;
    dirtyChunkTotal = 0;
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
    longestTap = std::max(maxDelaySamples, 1);
    chunkCount = (longestTap + 1 + kChunk - 1) / kChunk;
    chunkWords = (chunkCount + kWordBits - 1) / kWordBits;
    ringCapacity = chunkCount * kChunk;
    readPos = 0;
    ringLength = newArray2D<int32_t>(capacityChannels, kMaxLines);
    // Zeroed (so touched) here: the read position sweeps the whole ring, which
    // must not page-fault on the audio thread.
    // One block; every ring starts a few cache lines after a page boundary,
    // each at another line, so the rings' read positions (shared) fall into
    // different cache sets.
    const int32_t pageFloats = kPageBytes / static_cast<int32_t>(sizeof(float));
    const int32_t stride = (ringCapacity + pageFloats - 1) / pageFloats * pageFloats + kRingStagger;
    ringStorage = newArray1D<float>(capacityChannels * kMaxLines * stride);
    rings = newArray2D<float*>(capacityChannels, kMaxLines);
    for (int32_t c = 0; c < capacityChannels; ++c)
        for (int32_t l = 0; l < kMaxLines; ++l)
            rings[c][l] = ringStorage + static_cast<size_t>(c * kMaxLines + l) * static_cast<size_t>(stride);
    for (int32_t c = 0; c < capacityChannels; ++c)
        std::fill_n(ringLength[c], kMaxLines, 1);
    inputTaps = newArray3D<int32_t>(kSlots, capacityChannels, kMaxLines);
    feedbackTaps = newArray3D<int32_t>(kSlots, capacityChannels, kMaxLines);
    injectionGains = newArray3D<float>(kSlots, capacityChannels, kMaxLines);
    dirtyChunks = newArray3D<uint64_t>(capacityChannels, kMaxLines, chunkWords);
    dirtyCount = newArray2D<int32_t>(capacityChannels, kMaxLines);
    numChannels = std::min(numChannels, capacityChannels);
}

// ---- lazy silence ----

void TapDelayNetwork::markChunksDirty(int32_t channel, int32_t line, int32_t first,
                                      int32_t last) noexcept
{
    uint64_t* bits = dirtyChunks[channel][line];
    int32_t added = 0;
    while (first < last)
    {
        const int32_t word = first / kWordBits;
        const int32_t end = std::min(last, (word + 1) * kWordBits);
        const uint64_t mask = bitRange(first - word * kWordBits, end - word * kWordBits);
        added += std::popcount(mask & ~bits[word]);
        bits[word] |= mask;
        first = end;
    }
    dirtyCount[channel][line] += added;
    dirtyChunkTotal += added;
}

void TapDelayNetwork::dropSpan(int32_t channel, int32_t line, int32_t start, int32_t count) noexcept
{
    float* ring = rings[channel][line];
    while (count > 0)
    {
        // One unwrapped piece [start, end); the ring's end is a chunk boundary.
        const int32_t end = std::min(ringCapacity, start + count);
        count -= end - start;
        const int32_t firstWhole = (start + kChunk - 1) / kChunk;
        const int32_t lastWhole = end / kChunk;
        if (firstWhole >= lastWhole)
        {
            std::fill(ring + start, ring + end, 0.0f);
        }
        else
        {
            std::fill(ring + start, ring + firstWhole * kChunk, 0.0f);
            markChunksDirty(channel, line, firstWhole, lastWhole);
            std::fill(ring + lastWhole * kChunk, ring + end, 0.0f);
        }
        start = 0;
    }
}

void TapDelayNetwork::zeroChunkIfDirty(int32_t channel, int32_t line, int32_t chunk) noexcept
{
    uint64_t& word = dirtyChunks[channel][line][chunk / kWordBits];
    const uint64_t bit = uint64_t{1} << (chunk % kWordBits);
    if ((word & bit) == 0)
        return;
    word &= ~bit;
    std::fill_n(rings[channel][line] + chunk * kChunk, kChunk, 0.0f);
    --dirtyCount[channel][line];
    --dirtyChunkTotal;
}

// A span of at most one chunk touches at most two chunks.
void TapDelayNetwork::zeroDirtyChunks(int32_t channel, int32_t line, int32_t start,
                                      int32_t count) noexcept
{
    const int32_t first = start / kChunk;
    int32_t last = (start + count - 1) / kChunk;
    if (last >= chunkCount)
        last -= chunkCount;
    zeroChunkIfDirty(channel, line, first);
    if (last != first)
        zeroChunkIfDirty(channel, line, last);
}

void TapDelayNetwork::zeroDirtyChunksAhead(int32_t channel, int32_t count) noexcept
{
    for (int32_t l = 0; l < numLines; ++l)
    {
        if (dirtyCount[channel][l] == 0)
            continue;
        zeroDirtyChunks(channel, l, readPos, count);
        for (int32_t set = currentSet;; set = nextSet)
        {
            zeroDirtyChunks(channel, l, wrap(readPos + inputTaps[set][channel][l]), count);
            zeroDirtyChunks(channel, l, wrap(readPos + feedbackTaps[set][channel][l]), count);
            if (set == nextSet)
                break;
        }
    }
}

// ---- shape ----

void TapDelayNetwork::emptyRings() noexcept
{
    clear();
    for (int32_t c = 0; c < capacityChannels; ++c)
    {
        for (int32_t l = 0; l < kMaxLines; ++l)
        {
            ringLength[c][l] = 1;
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
            inputTaps[slot][c][l] = clampTap(newInputTaps[c][l], longestTap);
            feedbackTaps[slot][c][l] = clampTap(loopLengths[c][l], longestTap);
            const float gain = wet * gains[c][l];
            injectionGains[slot][c][l] = std::isfinite(gain) ? gain : 0.0f;

            // The stale slots count too, so a ring shrinks only when all allow it.
            int32_t longest = 0;
            for (int32_t s = 0; s < kSlots; ++s)
                longest = std::max({longest, inputTaps[s][c][l], feedbackTaps[s][c][l]});
            const int32_t length = longest + 1;
            if (length < ringLength[c][l])  // shrunk: what lies beyond is dropped
                dropSpan(c, l, wrap(readPos + length), ringLength[c][l] - length);
            ringLength[c][l] = length;  // grown: what lies beyond is silence already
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
    enum { kFeedback, kInput };
    int32_t at[2][Lanes];
    tapPositions<Lanes>(readPos, ringCapacity, feedbackTaps[currentSet][channel], at[kFeedback]);
    tapPositions<Lanes>(readPos, ringCapacity, inputTaps[currentSet][channel], at[kInput]);

    const float* __restrict gain = injectionGains[currentSet][channel];
    float injected[Lanes];
    for (int32_t l = 0; l < Lanes; ++l)
        injected[l] = input * gain[l];

    float* const* channelRings = rings[channel];
    const int32_t read = readPos;
    const int32_t lines = std::min(numLines, Lanes);
    for (int32_t l = 0; l < lines; ++l)
    {
        float* ring = channelRings[l];
        ring[at[kFeedback][l]] += feedbackIn[l];
        ring[at[kInput][l]] += injected[l];
        lineOut[l] = ring[read];
        ring[read] = 0.0f;
    }
}

template <int32_t Lanes>
void TapDelayNetwork::tickCrossfadingLanes(const float* __restrict feedbackIn, float input,
                                           float* __restrict lineOut, int32_t channel) noexcept
{
    const float a = crossfade;
    const float b = 1.0f - a;
    dryGain = b * setDryGain[nextSet] + a * setDryGain[currentSet];

    enum { kOldFeedback, kOldInput, kNewFeedback, kNewInput };
    int32_t at[4][Lanes];
    tapPositions<Lanes>(readPos, ringCapacity, feedbackTaps[currentSet][channel], at[kOldFeedback]);
    tapPositions<Lanes>(readPos, ringCapacity, inputTaps[currentSet][channel], at[kOldInput]);
    tapPositions<Lanes>(readPos, ringCapacity, feedbackTaps[nextSet][channel], at[kNewFeedback]);
    tapPositions<Lanes>(readPos, ringCapacity, inputTaps[nextSet][channel], at[kNewInput]);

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
    const int32_t read = readPos;
    const int32_t lines = std::min(numLines, Lanes);
    for (int32_t l = 0; l < lines; ++l)
    {
        float* ring = channelRings[l];
        ring[at[kOldFeedback][l]] += feedbackIn[l] * a;
        ring[at[kOldInput][l]] += oldInjected[l];
        ring[at[kNewFeedback][l]] += b * feedbackIn[l];
        ring[at[kNewInput][l]] += newInjected[l];
        lineOut[l] = ring[read];
        ring[read] = 0.0f;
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
    {
        for (int32_t l = 0; l < kMaxLines; ++l)
        {
            std::fill_n(dirtyChunks[c][l], chunkWords, 0);
            dirtyChunkTotal -= dirtyCount[c][l];
            dirtyCount[c][l] = 0;
            markChunksDirty(c, l, 0, chunkCount);
        }
    }
}
