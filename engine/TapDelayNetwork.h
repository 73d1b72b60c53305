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
// Memory is fixed at set-up (allocate): every ring can hold the longest delay
// the parameters reach at the sample rate, but runs at the logical length its
// taps need (1 + the longest tap of the three slots), which keeps the memory
// touched per sample small. A new length never allocates: the ring's samples
// are rotated into read order in place, growing appends silence and shrinking
// drops the samples farthest from being read.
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
    // to delay by up to maxDelaySamples. Contents and tap sets are cleared.
    void allocate(int32_t maxChannels, int32_t maxDelaySamples);

    // Change the shape in use within the allocation (no allocation): every ring
    // is emptied and every tap is 0 until the next loadTapSet.
    void setNumChannels(int32_t channels);
    void setNumLines(int32_t lines);

    // Queues a tap set ([channel][line] arrays for the channels and lines in
    // use) and starts or extends a crossfade. Taps are clamped to what the
    // rings hold.
    void loadTapSet(int32_t* const* inputTaps, int32_t* const* loopLengths,
                    float* const* injectionGains, float dry, float wet) noexcept;

    // One sample of the crossfade; called once per sample before the ticks.
    void stepCrossfade() noexcept;

    // One sample of one channel: writes the feedback and the input at their
    // taps and reads (and clears) the line outputs.
    void tick(const float* feedbackIn, float input, float* lineOut, int32_t channel) noexcept
    {
        (this->*tickFunction)(feedbackIn, input, lineOut, channel);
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
    int32_t maxDelay() const { return ringCapacity - 1; }
    int32_t lineLength(int32_t channel, int32_t line) const { return ringLength[channel][line]; }
    bool crossfading() const { return nextSet != currentSet; }

private:
    using TickFunction = void (TapDelayNetwork::*)(const float*, float, float*, int32_t) noexcept;

    void tickSingle(const float* feedbackIn, float input, float* lineOut, int32_t channel) noexcept;
    void tickCrossfading(const float* feedbackIn, float input, float* lineOut,
                         int32_t channel) noexcept;
    template <int32_t Lanes>
    void tickSingleLanes(const float* feedbackIn, float input, float* lineOut, int32_t channel) noexcept;
    template <int32_t Lanes>
    void tickCrossfadingLanes(const float* feedbackIn, float input, float* lineOut,
                              int32_t channel) noexcept;
    void release();
    void emptyRings() noexcept;
    void resizeRing(int32_t channel, int32_t line, int32_t newLength) noexcept;

    TickFunction tickFunction;
    int32_t numChannels = 0;
    int32_t numLines = 0;
    int32_t capacityChannels = 0;
    int32_t currentSet = 0;
    int32_t nextSet = 0;
    int32_t pendingSet = 0;

    float*** rings = nullptr;          // [channel][line] -> ringCapacity samples
    int32_t ringCapacity = 1;
    int32_t** readPos = nullptr;       // [channel][line]
    int32_t** ringLength = nullptr;    // [channel][line] logical length
    int32_t*** inputTaps = nullptr;    // [slot][channel][line]
    int32_t*** feedbackTaps = nullptr; // [slot][channel][line]
    float*** injectionGains = nullptr; // [slot][channel][line]
    float setDryGain[kSlots] = {0.0f, 0.0f, 0.0f};

    float crossfade = 1.0f;
    float crossfadeCoefficient = 0.0f;
    float crossfadeThreshold = 0.001f;
};
