#pragma once

#include "engine/DecayFilterBank.h"
#include "engine/RoomModel.h"
#include "engine/TapDelayNetwork.h"

#include <cstdint>

// The reverb: turns one block of non-interleaved float input channels into the
// output channels. Around its three working parts (the tap delay network, the
// decay filters and the room model) it runs, per sample, the feedback matrix,
// the cross-channel rotation of lines, the dry/wet sum, the output gain, the
// bypass switching fade, the freeze gain ramps and the peak meters.
//
// Memory: only construction, setSampleRate and reset allocate (set-up, never on
// the audio thread); they size everything for the sample rate, both line
// counts and the channel counts set so far (at most kMaxChannels). Every other call, process included, works inside that
// allocation: a channel count beyond it runs the allocated channels and leaves
// the extra outputs silent until the next reset.
class ReverbEngine
{
public:
    static constexpr int32_t kMaxLines = TapDelayNetwork::kMaxLines;
    static constexpr int32_t kMaxChannels = 8;    // reverb channels ever allocated
    static constexpr int32_t kReadyChannels = 2;  // allocated whatever the counts set
    // The reverb path runs in sub-blocks of up to this many samples: the rings
    // are accessed once per sub-block, the rest of the path per sample.
    static constexpr int32_t kMaxSubBlock = TapDelayNetwork::kMaxSpan;

    ReverbEngine();
    ~ReverbEngine();
    ReverbEngine(const ReverbEngine&) = delete;
    ReverbEngine& operator=(const ReverbEngine&) = delete;

    // ---- block processing ----
    // Input and output buffers may be the same memory.
    void process(const float* const* in, float* const* out, int32_t numSamples) noexcept;
    // Ends every fade and ramp and selects the per-sample path; sizes the
    // arrays first when the channel counts outgrew them. Set-up only.
    void reset();
    // Installs a recomputed room (start of every block, and reset).
    void updateRoom() noexcept;

    // ---- setters (plain units; out-of-range values are clamped, non-finite ones
    //      become the parameter's default) ----
    void setBypass(int32_t flag) noexcept;
    void setOutputGain(float dB) noexcept;
    void setDecayRates(float lo, float hi) noexcept;
    void setDecayFrequencies(float loHz, float hiHz) noexcept;
    void setHiLoMode(int32_t mode) noexcept;
    void setDecayTime(float seconds) noexcept;
    void setRoomSizeAndWetness(float metres, float wetness) noexcept;
    void setRoomShape(int32_t layoutSeed, int32_t angleSeed) noexcept;
    void setStereoSpread(float speakers, float headphones) noexcept;
    void setDryWet(float mix) noexcept;
    void setPredelayTime(float ms, int32_t on) noexcept;
    void setPredelayNote(float index) noexcept;
    void setPredelaySync(int32_t on) noexcept;
    void setFlutterTime(float ms, int32_t on) noexcept;
    void setFlutterPersist(float persist) noexcept;
    void setFlutterNote(float index) noexcept;
    void setFlutterSync(int32_t on) noexcept;
    void setFlutterFrequency(float hz, int32_t on) noexcept;
    // Only finite tempos within the sane range are taken; others keep the last good one.
    void setTempo(float bpm) noexcept;
    // Set-up only: may allocate the rings for the longest delay at this rate.
    void setSampleRate(float hz);
    void setNumInputs(int32_t count) noexcept;
    void setNumOutputs(int32_t count) noexcept;
    // 8 or 16; other counts go to the nearer of the two.
    void setLineCount(int32_t count) noexcept;
    void getFeedbackGain(float& gain) const noexcept { gain = targetFeedbackGain; }
    void selectPerSample() noexcept;

    // ---- freeze ----
    // wetRef and feedbackRef address the active set's stored references (-1: none).
    void setFreezeMode(int32_t mode, float* wetRef, float* feedbackRef) noexcept;
    void setFreezeOptions(bool force, bool hiLo, bool wetOnly, bool echos) noexcept;
    float feedbackEnergy() const noexcept;
    void trackFreezeLevels() noexcept;

    // ---- read by the processor after each block ----
    float inputLevelL = 0.0f;
    float inputLevelR = 0.0f;
    float outputLevelL = 0.0f;
    float outputLevelR = 0.0f;
    float elapsedSeconds = 0.0f;  // zeroed by the controller through its address
    float sampleRate = 1.0f;
    uint8_t meterReady = 0;

    // ---- inspection (tests, calibration) ----
    int32_t inputCount() const { return numInputs; }
    int32_t outputCount() const { return numOutputs; }
    int32_t activeOutputCount() const { return activeOutputs; }
    int32_t lines() const { return lineCount; }
    const float (&matrix() const)[kMaxLines][kMaxLines] { return feedbackMatrix; }
    float currentFeedbackGain() const { return feedbackGain; }
    float currentInputGain() const { return inputGain; }
    float currentOutputGain() const { return outputGain; }
    float currentBypassGain() const { return bypassGain; }
    float wetLevel() const { return wetLevelGain; }
    float feedbackLevel() const { return feedbackLevelGain; }
    float wetReference() const { return freezeWetRef; }
    float feedbackReference() const { return freezeFeedbackRef; }
    int32_t freeze() const { return freezeMode; }
    int32_t metersPeriod() const { return meterPeriod; }
    bool tapCrossfadeRunning() const { return tapNetwork.crossfading(); }
    float dryGainInForce() const { return tapNetwork.dryGain; }
    RoomModel& room() { return roomModel; }
    TapDelayNetwork& network() { return tapNetwork; }
    DecayFilterBank& filters() { return *decayFilters; }

    // Caps the sub-block length (1 gives the plain per-sample order); tests.
    void limitSubBlock(int32_t samples) noexcept;

private:
    // A run of samples from `start` on through one path.
    using PerSample = void (ReverbEngine::*)(const float* const*, float* const*, int32_t start,
                                             int32_t count) noexcept;

    void processReverb(const float* const* in, float* const* out, int32_t start, int32_t count) noexcept;
    void processBypassed(const float* const* in, float* const* out, int32_t start,
                         int32_t count) noexcept;
    void updateMeters(int32_t numSamples) noexcept;
    // Steps the ramps that do not depend on the audio for up to maxCount
    // samples, recording their values; stops before a sample that changes the
    // path or the tap sets. Returns the number of samples planned (>= 1).
    int32_t planSubBlock(int32_t maxCount) noexcept;
    void stepGainRamps() noexcept;
    void stepFeedbackRamp() noexcept;
    float bypassGainFallingStep() const noexcept;
    void rotateLines(int32_t count) noexcept;
    void clearLoopBuffers() noexcept;
    void ensureCapacity();
    void applyOutputShape() noexcept;
    void clearLoop() noexcept;
    // Writes one channel's feedback vector; returns its energy.
    using MatrixProduct = float (*)(const float (&matrix)[kMaxLines][kMaxLines], const float* lineOut,
                                    int32_t lines, float gain, float* fb) noexcept;
    static MatrixProduct selectMatrixProduct() noexcept;
    void applyFreezeFlags() noexcept;
    void takeOrStoreReferences(float* wetRef, float* feedbackRef) noexcept;
    template <typename Call>
    void forEachFilterBank(Call call)
    {
        call(filterBank16);
        call(filterBank8);
    }

    // Members in the order the parts are built: network, filters, room.
    float targetFeedbackGain = -0.9f;
    alignas(16) float feedbackMatrix[kMaxLines][kMaxLines] = {};
    TapDelayNetwork tapNetwork;
    // One filter bank per line count, both allocated at set-up, so switching
    // the line count inside a block allocates nothing; decayFilters is the one
    // in use.
    DecayFilterBank filterBank16;
    DecayFilterBank filterBank8;
    DecayFilterBank* decayFilters = &filterBank16;
    RoomModel roomModel;

    // Per channel, rows of kMaxLines: row 0 holds the vector made by the last
    // sample before the sub-block, row j + 1 the one made by its sample j.
    float** feedbackVectors = nullptr;  // [channel][(kMaxSubBlock + 1) x kMaxLines]
    float** lineOutputs = nullptr;      // [channel][kMaxSubBlock x kMaxLines]: the line outputs
    float** channelInputs = nullptr;    // [channel][kMaxSubBlock]: each reverb channel's input
    float* inputPeaks = nullptr;
    float* outputPeaks = nullptr;

    int8_t bypassFadeState = 0;
    int8_t feedbackRampState = 0;
    int8_t inputRampState = 0;
    float snapThreshold = 0.001f;
    float fadeCoefficient = 0.0f;
    float rampCoefficient = 0.0f;
    float bypassGain = 1.0f;
    float outputGainTarget = 1.0f;
    float outputGain = 1.0f;
    float feedbackGain = -0.9f;
    float inputGain = 1.0f;
    float freezeFeedbackRef = 1.0f;
    float freezeWetRef = 1.0f;
    int32_t freezeMode = 0;
    bool freezeHiLo = true;
    bool freezeWetOnly = false;
    bool freezeEchos = false;
    int32_t numInputs = 0;
    int32_t numOutputs = 0;
    int32_t activeInputs = 0;   // input channels with a peak slot
    int32_t activeOutputs = 0;  // reverb channels that run (numOutputs within the allocation)
    int32_t capacityInputs = 0;
    int32_t capacityOutputs = 0;
    int32_t lineCount = 0;
    int32_t rotates[kMaxLines] = {};  // 1: the line moves one channel down each sample
    bool bypass = false;
    PerSample perSample;
    int32_t subBlockLimit = kMaxSubBlock;
    // From a reset or a new sample rate until a block has processed a sample:
    // nothing has played since, or what plays was laid out for another rate,
    // so a room update puts its tap set in force at once instead of fading.
    bool roomInForceAtOnce = true;
    // The sub-block's ramps, per sample.
    float subInputGain[kMaxSubBlock] = {};
    float subPostGain[kMaxSubBlock] = {};    // output gain x bypass gain
    float subBypassGain[kMaxSubBlock] = {};
    float subCrossfade[kMaxSubBlock] = {};   // the tap sets' crossfade weight
    float subDryGain[kMaxSubBlock] = {};
    MatrixProduct feedThroughMatrix;  // chosen once for the processor
    float loopEnergy = 1e-25f;  // feedbackEnergy of the vectors, kept as they are made
    float wetLevelGain = 1.0f;
    float feedbackLevelGain = 1.0f;
    int32_t meterCounter = 0;
    int32_t meterPeriod = 1000000000;
};
