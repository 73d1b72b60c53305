#pragma once

#include <cstdint>

// The reverb's delay lines: per channel and line one scatter ring into which
// the input tap (early reflection) and the feedback tap (the loop) write
// ahead of a common read position; reading a sample clears it.
//
// Tap sets come from the room model. Loading a new set crossfades from the
// set in use over 100 ms, writing through both; three slots rotate (fading
// out, fading in, queued behind a running fade).
//
// Memory is fixed at set-up (allocate): every ring holds the longest delay the
// parameters can reach at the sample rate, so loading taps of another length
// only changes the ring's logical length and never allocates. The rings share
// one read position; a sample written at delay d is read d ticks later. A ring
// keeps zeros at every distance beyond its logical length, so growing it
// appends silence and shrinking it drops the samples farthest from being read.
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

    // Moves the shared read position on; called once per sample after every
    // channel has ticked.
    void advance() noexcept { readPos = wrap(readPos + 1); }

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
    int32_t maxDelay() const { return ringSize - 1; }
    int32_t lineLength(int32_t channel, int32_t line) const { return ringLength[channel][line]; }
    bool crossfading() const { return nextSet != currentSet; }

private:
    using TickFunction = void (TapDelayNetwork::*)(const float*, float, float*, int32_t) noexcept;

    void tickSingle(const float* feedbackIn, float input, float* lineOut, int32_t channel) noexcept;
    void tickCrossfading(const float* feedbackIn, float input, float* lineOut,
                         int32_t channel) noexcept;
    void release();
    void emptyRings() noexcept;
    void zeroRingSpan(float* ring, int32_t fromDistance, int32_t toDistance) noexcept;
    // Positions stay below 2 x ringSize, so one subtraction wraps them.
    int32_t wrap(int32_t position) const noexcept
    {
        return position >= ringSize ? position - ringSize : position;
    }

    TickFunction tickFunction;
    int32_t numChannels = 0;
    int32_t numLines = 0;
    int32_t capacityChannels = 0;
    int32_t currentSet = 0;
    int32_t nextSet = 0;
    int32_t pendingSet = 0;

    float*** rings = nullptr;          // [channel][line] -> ringSize samples
    int32_t ringSize = 1;
    int32_t readPos = 0;               // shared by every ring
    int32_t** ringLength = nullptr;    // [channel][line] logical length
    int32_t*** inputTaps = nullptr;    // [slot][channel][line]
    int32_t*** feedbackTaps = nullptr; // [slot][channel][line]
    float*** injectionGains = nullptr; // [slot][channel][line]
    float setDryGain[kSlots] = {0.0f, 0.0f, 0.0f};

    float crossfade = 1.0f;
    float crossfadeCoefficient = 0.0f;
    float crossfadeThreshold = 0.001f;
};
