#pragma once

// Room model: turns the room parameters into the numbers the delay network runs
// on. For every channel and line an input tap (early reflection, samples), a
// feedback loop length (samples) and an injection gain; for the network the
// feedback, dry and wet gains and the mean loop length. The taps come from a
// small image-source picture of a cubic room; pre-delay and flutter reshape the
// layout afterwards.
//
// Setters store their (clamped) value and mark the model dirty; update() does
// the whole recomputation once, at the start of the engine's next block, on the
// audio thread, without allocating: every array is sized by the count setters
// (for the full line capacity), which run at set-up.

#include "engine/LayoutRandom.h"

#include <array>
#include <cstdint>
#include <optional>

// ---- limits the engine sizes its delay rings for ----

inline constexpr int32_t kRoomMaxLines = 16;
inline constexpr int32_t kRoomMaxChannels = 64;

// Effective pre-delay and flutter period never exceed these (synced note lengths
// at slow tempos are capped to them); they equal the parameters' maxima.
inline constexpr float kMaxPredelayMs = 1500.0f;
inline constexpr float kMaxFlutterPeriodMs = 2000.0f;
inline constexpr float kMinFlutterTimeMs = 50.0f;

// No input tap and no loop length the room model hands out is ever longer than
// these (the room geometry plus the longest pre-delay or flutter with headroom);
// a ring of roomMaxDelaySamples(rate) + 1 samples holds every tap set at that rate.
inline constexpr float kMaxInputTapMs = 1700.0f;
inline constexpr float kMaxLoopLengthMs = 3000.0f;
int32_t roomMaxInputTapSamples(float sampleRate);
int32_t roomMaxLoopLengthSamples(float sampleRate);
int32_t roomMaxDelaySamples(float sampleRate);

// Ranges the room setters clamp to (the parameters' ranges, widened where the
// gain-table calibration goes below them); non-finite values take the default.
inline constexpr float kMinDecayTimeS = 0.1f;
inline constexpr float kMaxDecayTimeS = 32.0f;
inline constexpr float kDefaultDecayTimeS = 1.0f;
inline constexpr float kMinRoomSizeM = 1.4142135f;
inline constexpr float kMaxRoomSizeM = 25.0f;
inline constexpr float kDefaultRoomSizeM = 8.0f;
inline constexpr float kDefaultWetness = 0.15f;
inline constexpr float kMaxStereoSpread = 2.0f;
inline constexpr float kDefaultStereoSpread = 1.0f;
inline constexpr float kDefaultDryWet = 0.5f;
inline constexpr float kDefaultFlutterPersist = 0.5f;
inline constexpr float kDefaultTempoBpm = 100.0f;
// Room Shape steps by whole numbers from 0 upward (Next Room has no upper stop);
// as a 32-bit float parameter it cannot step past 2^24.
inline constexpr int32_t kMaxRoomShapeSeed = 16777216;
inline constexpr float kMinSampleRateHz = 1000.0f;
inline constexpr float kMaxSampleRateHz = 768000.0f;

class RoomModel
{
public:
    RoomModel();
    ~RoomModel();
    RoomModel(const RoomModel&) = delete;
    RoomModel& operator=(const RoomModel&) = delete;

    // ---- room setters (values are compared for exact equality) ----
    void setSizeAndWetness(float sizeM, float wetnessValue);
    void setDecayTime(float seconds);
    void setShapeSeeds(int32_t layoutSeedValue, int32_t angleSeedValue);
    void setStereoSpread(float speakersValue, float headphonesValue);
    void setDryWet(float mix);
    void setSampleRate(float hz);
    // Set-up calls (they allocate when the channel capacity grows).
    void setChannelCount(int32_t count);
    void setLineCount(int32_t count);
    void setFreezeWetOnly(bool on);

    // ---- pre-delay and flutter timing ----
    void setPredelayTime(float ms, bool on);
    void setPredelayNote(float index);
    void setPredelaySync(bool on);
    void setFlutterTime(float ms, bool on);
    void setFlutterNote(float index);
    void setFlutterSync(bool on);
    void setFlutterPersist(float value);
    void setFreezeEchoes(bool on);
    void setTempo(float bpm);
    void updatePredelay();
    void updateFlutter();

    // Recomputes the whole layout and clears dirty; returns false (and leaves
    // dirty set) while there are no channels or lines. Never allocates.
    bool update();
    // Injection gains for a given feedback gain (also used by the calibration).
    void computeInjectionGains(float gain);
    float lookupFeedbackGain(int32_t lineCountValue, float sizeM, float wetnessValue,
                             float decaySeconds) const;

    bool isDirty() const { return (dirty & 0x80u) != 0; }

    // ---- state, read by the engine right after update() ----
    uint8_t dirty = 0;
    float decayTime = 1.2f;
    float roomSize = 0.0f;
    int32_t** inputTaps = nullptr;      // [channel][line], samples
    int32_t** loopLengths = nullptr;    // [channel][line], samples
    float** injectionGains = nullptr;   // [channel][line]
    float feedbackGain = 0.0f;
    float dryGain = 0.0f;
    float wetGain = 0.0f;
    float meanLoopMs = 0.0f;
    std::array<float, kRoomMaxLines> lineAngles{};
    std::array<float, kRoomMaxLines> headOffsets{};
    std::array<float, kRoomMaxLines> layoutFactors{};
    std::array<float, kRoomMaxLines> loopFactors{};
    float** speakerGains = nullptr;     // [channel][line]
    int32_t channelCount = 0;
    int32_t pendingChannelCount = 0;
    int32_t lineCount = 0;
    int32_t pendingLineCount = 0;
    float sampleRate = 1.0f;
    float wetness = 0.6f;
    int32_t layoutSeed = 0;
    int32_t angleSeed = 0;
    float speakers = 0.0f;
    float headphones = 0.0f;
    float tempo = kDefaultTempoBpm;
    bool freezeEchoes = false;
    bool flutterSync = false;
    float flutterPeriodMs = 0.0f;
    int32_t flutterNote = 0;
    float flutterTimeMs = 0.0f;
    float flutterPersist = 0.0f;
    float persist = 0.0f;
    float flutterPower = 1.0f;
    bool predelaySync = false;
    float predelayMs = 0.0f;
    int32_t predelayNote = 1;
    float predelayTimeMs = 0.0f;
    float offset = 0.175f;
    float spreadScale = 0.5f;
    float dryWet = -1.0f;
    float dryLaw = 1.0f;
    float wetLaw = 1.0f;
    float injectionEnergy = 1.0f;
    bool freezeWetOnly = false;
    float meanLoopSamples = 0.0f;
    // True once update() has computed a layout for the current channel and line counts.
    bool layoutValid = false;
    // Set only by the gain-table calibration: update() then takes this feedback
    // gain instead of the table's and hands on unity dry and wet gains.
    std::optional<float> calibrationGain;

    // Exposed for tests and the calibration.
    void computeLayoutFactors();
    void computeStereoAngles();
    void computeHeadOffsets();
    void computeSpeakerGains();
    void layoutInputTaps();
    void layoutLoopLengths();
    void normalizeDryWet();
    void computeMeanLoopLength();
    void applyFlutter();
    void applyPredelay();

private:
    void markDirty() { dirty = 255; }
    void reallocate();
    void clearArrays();
    void limitDelays();

    int32_t channelCapacity = 0;
    LayoutRandomState random;
};
