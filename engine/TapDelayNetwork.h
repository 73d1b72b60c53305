#pragma once

#include <cstdint>

// The reverb's delay lines: per channel and line one scatter ring into which
// the input tap (early reflection) and the feedback tap (the loop) write
// ahead of the ring's read position; reading a sample clears it.
//
// Tap sets come from the room model. Loading a new set crossfades from the
// set in use over 100 ms, writing through both; three slots rotate (fading
// out, fading in, queued behind a running fade).
//
// Memory is fixed at set-up (allocate): every ring is physically long enough
// for the longest delay the parameters reach at the sample rate, and all rings
// share one read position that advances by one per sample. A ring's logical
// length (1 + the longest tap of the three slots) only says which slots may
// hold sound: every slot farther than it from the read position is silent.
// Growing therefore costs nothing, and shrinking marks the dropped span
// silent in chunks that are zeroed only when a tick is about to touch them,
// so no call does work in proportion to the size of a jump.
class TapDelayNetwork
{
public:
    static constexpr int32_t kMaxLines = 16;
    static constexpr int32_t kSlots = 3;

    TapDelayNetwork();
    ~TapDelayNetwork();
    TapDelayNetwork(const TapDelayNetwork&) = delete;
    TapDelayNetwork& operator=(const TapDelayNetwork&) = delete;

    // 60 dB fade in 100 ms at this rate.
    void setSampleRate(float sampleRate);

    // Set-up only (allocates): rings for maxChannels x kMaxLines lines, each able
    // to delay by up to maxDelaySamples. Contents and tap sets are cleared, any
    // fade ends.
    void allocate(int32_t maxChannels, int32_t maxDelaySamples);

    // Change the shape in use within the allocation (no allocation): every ring
    // is emptied, any fade ends and every tap is 0 until the next loadTapSet.
    void setNumChannels(int32_t channels);
    void setNumLines(int32_t lines);

    // Queues a tap set ([channel][line] arrays for the channels and lines in
    // use) and starts or extends a crossfade; the first set after allocate or a
    // change of shape is in force at once. Taps are clamped to what the rings
    // hold.
    void loadTapSet(int32_t* const* inputTaps, int32_t* const* loopLengths,
                    float* const* injectionGains, float dry, float wet) noexcept;

    // One sample of the crossfade, called once per sample before that
    // sample's ring accesses; returns the weight of the outgoing set (1 at rest).
    float stepCrossfade() noexcept;
    // Whether the next stepCrossfade ends a fade, which changes the sets in use.
    bool setsChangeAtNextStep() const noexcept
    {
        return nextSet != currentSet && crossfadeCoefficient * crossfade <= crossfadeThreshold;
    }

    // ---- sub-blocks ----
    // A span of samples (at most longestSpan(), all with the same sets in use)
    // runs, per channel: writeFeedback of the vectors made before the span (its
    // first tick), writeInputs, readLines; then, once the span's vectors are
    // made, writeFeedback of the rest of its ticks; finally advance(count).
    // `weights` holds stepCrossfade's weight for every tick of the span.
    static constexpr int32_t kMaxSpan = 128;

    // The longest span the loops in use allow: a feedback vector made within
    // the span must land after the span's reads.
    int32_t longestSpan() const noexcept;
    // Zeroes every dirty chunk that the next `count` ticks of any channel touch.
    void prepareSpan(int32_t count) noexcept
    {
        if (dirtyChunkTotal == 0)
            return;
        for (int32_t c = 0; c < numChannels; ++c)
            zeroDirtyChunksAhead(c, count);
    }
    // Asks the caches for the slots the taps will write `ahead` samples from
    // now: the read position sweeps the whole ring, so they are cold.
    void prefetchWrites(int32_t ahead) const noexcept;
    // Adds the vectors (rows `stride` apart, one per tick from firstTick on)
    // at the feedback taps.
    void writeFeedback(int32_t channel, const float* vectors, int32_t stride, int32_t firstTick,
                       int32_t ticks, const float* weights) noexcept;
    // Adds count input samples, scaled by each line's injection gain, at the
    // input taps.
    void writeInputs(int32_t channel, const float* input, const float* weights,
                     int32_t count) noexcept;
    // Reads and clears count samples of every line into rows `stride` apart.
    void readLines(int32_t channel, float* lineOut, int32_t stride, int32_t count) noexcept;

    // One sample of one channel (a span of one): writes the feedback and the
    // input at their taps and reads (and clears) the line outputs. Once every
    // channel has ticked, advance(1) moves the shared read position on.
    void tick(const float* feedbackIn, float input, float* lineOut, int32_t channel) noexcept;

    // Moves the read position of every ring on by count samples.
    void advance(int32_t count) noexcept
    {
        readPos += count;
        if (readPos >= ringCapacity)  // no rings before allocate: stay at 0
            readPos = ringCapacity > 0 ? readPos - ringCapacity : 0;
    }

    // Puts the last loaded set in force at once, without crossfade; the rings
    // keep their contents.
    void reset() noexcept;

    // Silences every ring.
    void clear() noexcept;

    // The dry gain in force, crossfaded along with the tap sets.
    float dryGain = 0.0f;

    int32_t channels() const { return numChannels; }
    int32_t lines() const { return numLines; }
    int32_t maxChannels() const { return capacityChannels; }
    int32_t maxDelay() const { return longestTap; }
    int32_t lineLength(int32_t channel, int32_t line) const { return ringLength[channel][line]; }
    bool crossfading() const { return nextSet != currentSet; }

private:
    // ring[start..] += values[0..count), wrapping at the ring's end.
    void addSpan(float* ring, int32_t start, const float* values, int32_t count) const noexcept;
    void release();
    void forgetTapSets() noexcept;
    void emptyRings() noexcept;

    // ---- silence kept lazily, in chunks of kChunk samples ----
    // Samples per dirty bit: a span then touches two chunks at most.
    static constexpr int32_t kChunk = kMaxSpan;
    static constexpr int32_t kPageBytes = 4096;
    static constexpr int32_t kRingStagger = 80;  // samples: five cache lines

    // Silences the slots `count` samples from `start` on (wrapping): partial
    // chunks at once, whole chunks by marking them dirty.
    void dropSpan(int32_t channel, int32_t line, int32_t start, int32_t count) noexcept;
    void markChunksDirty(int32_t channel, int32_t line, int32_t first, int32_t last) noexcept;
    void zeroChunkIfDirty(int32_t channel, int32_t line, int32_t chunk) noexcept;
    // Zeroes the dirty chunks among the slots `count` (at most kChunk)
    // samples from `start` on.
    void zeroDirtyChunks(int32_t channel, int32_t line, int32_t start, int32_t count) noexcept;
    // The same for every slot a channel's next `count` ticks read or write.
    void zeroDirtyChunksAhead(int32_t channel, int32_t count) noexcept;
    int32_t wrap(int32_t position) const noexcept
    {
        return position >= ringCapacity ? position - ringCapacity : position;
    }

    int32_t numChannels = 0;
    int32_t numLines = 0;
    int32_t capacityChannels = 0;
    int32_t currentSet = 0;
    int32_t nextSet = 0;
    int32_t pendingSet = 0;

    float* ringStorage = nullptr;      // every ring, one after the other
    float*** rings = nullptr;          // [channel][line] -> ringCapacity samples
    int32_t ringCapacity = 0;          // a whole number of chunks
    int32_t longestTap = 0;            // taps are clamped to this
    int32_t readPos = 0;               // shared by every ring
    int32_t** ringLength = nullptr;    // [channel][line] logical length
    int32_t*** inputTaps = nullptr;    // [slot][channel][line]
    int32_t*** feedbackTaps = nullptr; // [slot][channel][line]
    float*** injectionGains = nullptr; // [slot][channel][line]
    float setDryGain[kSlots] = {0.0f, 0.0f, 0.0f};
    int32_t shortestLoop[kSlots] = {0, 0, 0};  // per slot, over the lines in use
    bool tapSetLoaded = false;         // since allocate or the last change of shape

    uint64_t*** dirtyChunks = nullptr; // [channel][line] -> one bit per chunk
    int32_t** dirtyCount = nullptr;    // [channel][line] bits set
    int32_t dirtyChunkTotal = 0;       // over every ring
    int32_t chunkCount = 0;            // per ring
    int32_t chunkWords = 0;            // per ring

    float crossfade = 1.0f;
    float crossfadeCoefficient = 0.0f;
    float crossfadeThreshold = 0.001f;
};
