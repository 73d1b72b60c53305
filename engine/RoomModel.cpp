/*
 * Turns room parameter changes into stored state plus a dirty mark for the next recomputation, and
 * sizes the per-channel, per-line arrays that recomputation writes. Each setter sanitizes its
 * input and returns early if the stored value is unchanged. Otherwise it stores the value,
 * refreshes any cheap derived values (offset, dry/wet laws, angles, layout factors) and marks the
 * model dirty. The channel and line setters run reallocate() before publishing the new live count,
 * so rows exist before anything indexes them.
 */
#include "engine/RoomModel.h"

#include "engine/FeedbackGainTable.h"
#include "engine/MultiLevelArray.h"

#include <algorithm>
#include <cmath>

namespace
{
// Keeps a finite value within [lo, hi]; a non-finite one becomes the fallback.
float sanitize(float value, float lo, float hi, float fallback)
{
    return std::isfinite(value) ? std::clamp(value, lo, hi) : fallback;
}

// Equality as 32-bit floats where an unordered comparison counts as equal.
bool sameValue(float a, float b)
{
    // Also treats 0.0f and -0.0f as the same value.
    return !(a < b) && !(a > b);
}

int32_t delaySamples(float ms, float sampleRate)
{
    // Done in double and rounded up, so a fractional count never falls short: 1 ms at 44100 Hz
    // gives 44.1, which becomes 45.
    return static_cast<int32_t>(std::ceil(static_cast<double>(ms) * 0.001 * static_cast<double>(sampleRate)));
}
} // namespace

int32_t roomMaxInputTapSamples(float sampleRate)
{
    return delaySamples(kMaxInputTapMs, sampleRate);
}

int32_t roomMaxLoopLengthSamples(float sampleRate)
{
    return delaySamples(kMaxLoopLengthMs, sampleRate);
}

int32_t roomMaxDelaySamples(float sampleRate)
{
    // One ring length that covers both taps and loops; with these limits the loop length decides
    // it.
    return std::max(roomMaxInputTapSamples(sampleRate), roomMaxLoopLengthSamples(sampleRate));
}

RoomModel::RoomModel() = default;

RoomModel::~RoomModel()
{
    // Freed by channelCapacity, the row count actually allocated, which can exceed channelCount.
    deleteArray2D(inputTaps, channelCapacity);
    deleteArray2D(loopLengths, channelCapacity);
    deleteArray2D(injectionGains, channelCapacity);
    deleteArray2D(speakerGains, channelCapacity);
}

void RoomModel::setSizeAndWetness(float sizeM, float wetnessValue)
{
    const float size = sanitize(sizeM, kMinRoomSizeM, kMaxRoomSizeM, kDefaultRoomSizeM);
    const float wet = sanitize(wetnessValue, 0.0f, 1.0f, kDefaultWetness);
    // Compared after clamping, so two out-of-range sizes that clamp to the same bound do not dirty
    // the model again.
    if (sameValue(size, roomSize) && sameValue(wet, wetness))
        return;
    roomSize = size;
    wetness = wet;
    // Example: wet 0.15 and size 8 give 0.85 * 0.175 + 0.15 * 0.3455 * 8 ≈ 0.563.
    offset = (1.0f - std::min(wet, 1.0f)) * 0.175f + wet * 0.3455f * size;
    markDirty();
}

void RoomModel::setDecayTime(float seconds)
{
    const float decay = sanitize(seconds, kMinDecayTimeS, kMaxDecayTimeS, kDefaultDecayTimeS);
    if (sameValue(decay, decayTime))
        return;
    decayTime = decay;
    markDirty();
}

void RoomModel::setShapeSeeds(int32_t layoutSeedValue, int32_t angleSeedValue)
{
    const int32_t layout = std::clamp(layoutSeedValue, 0, kMaxRoomShapeSeed);
    const int32_t angle = std::clamp(angleSeedValue, 0, kMaxRoomShapeSeed);
    // Each compute call reseeds the shared generator first, so the two branches do not disturb
    // each other's sequences.
    if (angle != angleSeed)
    {
        angleSeed = angle;
        computeStereoAngles();
        markDirty();
    }
    if (layout != layoutSeed)
    {
        layoutSeed = layout;
        computeLayoutFactors();
        markDirty();
    }
}

void RoomModel::setStereoSpread(float speakersValue, float headphonesValue)
{
    const float speakerSpread = sanitize(speakersValue, 0.0f, kMaxStereoSpread, kDefaultStereoSpread);
    const float headphoneSpread = sanitize(headphonesValue, 0.0f, kMaxStereoSpread, kDefaultStereoSpread);
    // Only the table that depends on the changed spread is recomputed.
    if (!sameValue(speakerSpread, speakers))
    {
        speakers = speakerSpread;
        computeSpeakerGains();
        markDirty();
    }
    if (!sameValue(headphoneSpread, headphones))
    {
        headphones = headphoneSpread;
        computeHeadOffsets();
        markDirty();
    }
}

void RoomModel::setDryWet(float mix)
{
    const float x = sanitize(mix, 0.0f, 1.0f, kDefaultDryWet);
    // dryWet starts at -1, so the first call always gets past this check.
    if (sameValue(x, dryWet))
        return;
    dryWet = x;
    // Equal-power law: both gains are 1 at the centre.
    if (x >= 0.5f)
    {
        // Example: x = 0.75 gives cos(1.178) * 1.414 ≈ 0.54 dry with full wet; x = 0.5 gives 1 and
        // 1.
        dryLaw = std::cos(x * 1.5707964f) * 1.4142135f;
        wetLaw = 1.0f;
    }
    else
    {
        dryLaw = 1.0f;
        wetLaw = std::sin(x * 1.5707964f) * 1.4142135f;
    }
    markDirty();
}

void RoomModel::setSampleRate(float hz)
{
    // An unusable rate keeps the previous one instead of taking a default.
    if (!std::isfinite(hz) || hz <= 0.0f)
        return;
    const float rate = std::clamp(hz, kMinSampleRateHz, kMaxSampleRateHz);
    if (sameValue(rate, sampleRate))
        return;
    sampleRate = rate;
    markDirty();
}

void RoomModel::setChannelCount(int32_t count)
{
    const int32_t channels = std::clamp(count, 0, kRoomMaxChannels);
    if (channels == pendingChannelCount)
        return;
    pendingChannelCount = channels;
    // Must precede the new channelCount, because computeStereoAngles writes speakerGains rows up
    // to channelCount.
    reallocate();
    channelCount = pendingChannelCount;
    // The arrays were just regrown or zeroed, so no computed layout exists until update() runs.
    layoutValid = false;
    computeStereoAngles();
    computeLayoutFactors();
    markDirty();
}

void RoomModel::setLineCount(int32_t count)
{
    // The network comes in two sizes; anything else goes to the nearer one.
    const int32_t lines = count >= 12 ? 16 : 8;
    if (lines == pendingLineCount)
        return;
    pendingLineCount = lines;
    // The channel count is unchanged, so this only zeroes the arrays.
    reallocate();
    lineCount = pendingLineCount;
    layoutValid = false;
    computeStereoAngles();
    computeLayoutFactors();
    markDirty();
}

void RoomModel::setFreezeWetOnly(bool on)
{
    // Read only by normalizeDryWet, so no derived value needs refreshing here.
    if (on == freezeWetOnly)
        return;
    freezeWetOnly = on;
    markDirty();
}

// Rows always hold the full line capacity, so a line-count change never
// allocates; a channel-count change allocates only when the capacity grows.
// Either way no content survives.
void RoomModel::reallocate()
{
    // Capacity only grows; a smaller channel count reuses the existing rows.
    if (pendingChannelCount > channelCapacity)
    {
        renewArray2D(inputTaps, channelCapacity, pendingChannelCount, kRoomMaxLines);
        renewArray2D(loopLengths, channelCapacity, pendingChannelCount, kRoomMaxLines);
        renewArray2D(injectionGains, channelCapacity, pendingChannelCount, kRoomMaxLines);
        renewArray2D(speakerGains, channelCapacity, pendingChannelCount, kRoomMaxLines);
        channelCapacity = pendingChannelCount;
        return;
    }
    // Zeroes the rows so taps from the previous layout are not read before update() rewrites them.
    clearArrays();
}

void RoomModel::clearArrays()
{
    for (int32_t c = 0; c < channelCapacity; ++c)
    {
        std::fill_n(inputTaps[c], kRoomMaxLines, 0);
        std::fill_n(loopLengths[c], kRoomMaxLines, 0);
        std::fill_n(injectionGains[c], kRoomMaxLines, 0.0f);
        std::fill_n(speakerGains[c], kRoomMaxLines, 0.0f);
    }
}

float RoomModel::lookupFeedbackGain(int32_t lineCountValue, float sizeM, float wetnessValue,
                                    float decaySeconds) const
{
    // The :: selects the free table function; without it the call would resolve to this member and
    // recurse.
    return ::lookupFeedbackGain(lineCountValue, sizeM, wetnessValue, decaySeconds);
}
