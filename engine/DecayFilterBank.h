#pragma once

// Per-line low and high shelving filters inside the reverb's feedback loop, so
// that low and high frequencies die away at their own rates. Two complete
// coefficient sets, each with its own state: a setting change designs the set
// not in use and crossfades to it over a tenth of a second. While a freeze holds
// the tail with "Freeze Hi/Lo" on, the filtering fades out and is skipped.
//
// Each section is one second-order section (a biquad) whose response is the
// designed ratio of two Butterworth filters; folding the two designed stages into
// one keeps every pole strictly inside the unit circle.
//
// Set-up calls (sample rate, channel and line counts) may allocate; the setters
// only design; tick and process never allocate and never throw.
//
// Per sample the filtering runs all lines of a channel in vector lanes, four
// doubles at a time, with AVX2 where the processor has it; every lane computes
// exactly what a scalar loop would (no fused multiply-add), so the output does
// not depend on the instruction set.

#include <cstdint>

#include "engine/Complex.h"

class DecayFilterBank
{
public:
    enum class Band : int32_t
    {
        Low = 0,
        High = 1
    };

    // One section of one line as designed: stage 1 numerator (b0, b1; b2 = b0) and
    // denominator (a1, a2), stage 2 numerator (c0, c1, c2) over its fixed double
    // zero, and the folded biquad actually run (b0, b1, b2, a1, a2).
    struct SectionDesign
    {
        double numerator[2];
        double denominator[2];
        double inverse[3];
        double biquad[5];
    };

    static constexpr float kMinFrequencyHz = 20.0f;
    static constexpr float kMaxFrequencyHz = 20000.0f;
    static constexpr float kDefaultLoFrequencyHz = 100.0f;
    static constexpr float kDefaultHiFrequencyHz = 150.0f;
    static constexpr float kDefaultLoRate = 1.0f;
    static constexpr float kDefaultHiRate = 0.3f;
    // Designed corners stay below this fraction of the sample rate (Nyquist is 0.5).
    static constexpr double kMaxCornerFraction = 0.45;
    static constexpr double kMinShelfGain = 1e-6;
    static constexpr float kMinSampleRateHz = 1000.0f;
    static constexpr float kMaxSampleRateHz = 1.0e6f;
    static constexpr int32_t kMaxChannels = 256;
    static constexpr int32_t kMaxLines = 64;

    // Which vector instructions the per-sample filtering may use. The output is
    // the same either way; tests compare the two.
    enum class Vectors : int32_t
    {
        Widest,  // AVX2 where the processor has it
        Baseline // the instructions every x86-64 processor has
    };

    explicit DecayFilterBank(Vectors vectors = Vectors::Widest);
    ~DecayFilterBank();
    DecayFilterBank(const DecayFilterBank&) = delete;
    DecayFilterBank& operator=(const DecayFilterBank&) = delete;

    // ---- set-up (may allocate) ----
    void setSampleRate(float rate);
    void setNumChannels(int32_t count);
    void setNumLines(int32_t count);

    // ---- settings (design at once, or after a running crossfade) ----
    void setFrequencies(float lo, float hi) noexcept;
    void setRates(float lo, float hi) noexcept;
    void setSpreadMode(int32_t mode) noexcept;
    void setFeedbackGain(float g) noexcept;
    void setBypassFadeOutCoefficient(float factor) noexcept;
    void setFreezeBypass(bool on) noexcept;
    void reset() noexcept;

    // ---- per sample: tick once, then process once per channel ----
    void tick() noexcept
    {
        // Steady and not fading, as nearly always: nothing to advance.
        if (bypassFadeRunning != 0 || currentSet != targetSet)
            advanceFades();
    }
    void process(float* lineOutputs, int32_t channel) noexcept
    {
        if (static_cast<uint32_t>(channel) >= static_cast<uint32_t>(numChannels))
            return;
        activePath(*this, lineOutputs, channel);
    }

    // ---- design ----
    void design() noexcept;
    void designHighpass(double x, double& gain, Complex zPoles[2]) const noexcept;
    void designLowpass(double x, double& gain, Complex zPoles[2]) const noexcept;
    void designHighpassSection(double x, double numerator[2], double denominator[2]) const noexcept;
    void designInverseHighpassSection(double x, double inverse[3]) const noexcept;
    void designLowpassSection(double x, double numerator[2], double denominator[2]) const noexcept;
    void designInverseLowpassSection(double x, double inverse[3]) const noexcept;
    void designBandpass(double a, double b, double numerator[5], double denominator[5]) const noexcept;

    // ---- read-only views (tests, tools) ----
    int32_t currentSetIndex() const noexcept { return currentSet; }
    int32_t targetSetIndex() const noexcept { return targetSet; }
    bool crossfadeRunning() const noexcept { return currentSet != targetSet; }
    bool bypassFadeInProgress() const noexcept { return bypassFadeRunning != 0; }
    float bypassLevel() const noexcept { return bypassMix; }
    float crossfadeLevel() const noexcept { return crossfadeWeight; }
    bool usesWideVectors() const noexcept;
    double shelfGain(Band band, int32_t set) const noexcept;
    // False when the set, line or arrays do not exist.
    bool section(Band band, int32_t set, int32_t line, SectionDesign& out) const noexcept;
    bool hasSubnormalState() const noexcept;

private:
    // Routine selections: a path (`activePath`, `runPath`) points at a per-sample
    // routine taken from a table built for one instruction set and line count
    // (DecayFilterBank.cpp), with the sections of its sets' variants compiled in;
    // a variant says which sections a set runs and picks the routine in the table.
    enum Variant : int32_t
    {
        High,
        Low,
        LowHigh,
        None,
        kVariantCount
    };
    using PathRoutine = void (*)(DecayFilterBank& bank, float* lineOutputs, int32_t channel) noexcept;
    struct Paths;
    struct RoutineTable;

    void advanceFades() noexcept;
    void resize(int32_t channels, int32_t lines);
    void reallocate();
    void freeArrays() noexcept;
    void requestUpdate() noexcept;
    void startCrossfade() noexcept;
    void computeShelfGains() noexcept;
    void clearTargetState() noexcept;
    void clearState(int32_t set, int32_t channel) noexcept;
    Variant selectVariant() const noexcept;
    PathRoutine currentPath() const noexcept;
    PathRoutine crossfadePath() const noexcept;
    PathRoutine bypassFadePath() const noexcept;
    void designSection(Band band) noexcept;

    // The per-sample arrays run four neighbouring lines (a group) in one vector:
    // per group, the folded biquads [low, high][b0, b1, b2, a1, a2][line in group]
    // and, per channel, the state [low, high][s0, s1][line in group].
    static constexpr int32_t kGroupLines = 4;
    static constexpr int32_t kBiquadCoefficients = 5;
    static constexpr int32_t kBiquadState = 2;
    static constexpr int32_t kSectionCount = 2;
    static constexpr int32_t kGroupCoefficients = kSectionCount * kBiquadCoefficients * kGroupLines;
    static constexpr int32_t kGroupState = kSectionCount * kBiquadState * kGroupLines;
    // Where coefficient k (b0, b1, b2, a1, a2) of a line's section lies in its set's row.
    static int32_t runCoefficientIndex(Band band, int32_t k, int32_t line) noexcept
    {
        const int32_t section = band == Band::Low ? 0 : 1;
        return line / kGroupLines * kGroupCoefficients + (section * kBiquadCoefficients + k) * kGroupLines +
               line % kGroupLines;
    }
    double* stateOf(int32_t set, int32_t channel) const noexcept
    {
        return runState[set] + channel * groupCount * kGroupState;
    }

    int32_t numChannels = 0;
    int32_t previousNumChannels = 0;
    int32_t numLines = 0;
    int32_t previousNumLines = 0;
    int32_t groupCount = 0; // groups of four lines, the last one maybe partly used
    int32_t lineShape = 0;  // routines for this line count: 0 any, else one built for it
    float sampleRate = 44100.0f;
    int32_t currentSet = 0;
    int32_t targetSet = 0;
    uint8_t updatePending = 0;
    uint8_t freezeBypass = 0;
    const RoutineTable* routines; // AVX2 or baseline, chosen by the constructor
    PathRoutine activePath = nullptr; // set by the constructor
    PathRoutine runPath = nullptr;
    Variant currentVariant = High;
    Variant targetVariant = High;
    float hiFrequency = 150.0f / 44100.0f;
    float loFrequency = 150.0f / 44100.0f;
    float spread = 1.0f;
    int32_t spreadMode = 0;
    float feedbackGain = 1.0f;
    float loRate = 1.0f;
    float hiRate = 1.0f;
    Complex poles[2];
    double loShelfGain[2] = {1.0, 1.0};
    double hiShelfGain[2] = {1.0, 1.0};

    // Designed stages, [set][line][...]: kept as designed, read by `section`.
    double*** hiDenominator = nullptr; // a1, a2
    double*** hiNumerator = nullptr;   // b0, b1 (b2 = b0)
    double*** hiInverse = nullptr;     // c0, c1, c2 over (1 + z^-1)^2
    double*** loDenominator = nullptr;
    double*** loNumerator = nullptr;
    double*** loInverse = nullptr;     // c0, c1, c2 over (1 - z^-1)^2
    // What runs per sample, one row per set: folded biquads [group][kGroupCoefficients]
    // and state [channel][group][kGroupState], each row starting on a whole vector
    // inside its storage (loads that straddle two cache lines cost more).
    double** runCoefficientStorage = nullptr;
    double** runStateStorage = nullptr;
    double* runCoefficients[2] = {};
    double* runState[2] = {};

    float crossfadeWeight = 1.0f;
    float crossfadeCoefficient = 0.0f;
    float fadeFloor = 0.001f;
    float bypassMix = 1.0f;
    float bypassFadeOutCoefficient = 0.0f;
    float* bypassScratch = nullptr;
    uint8_t bypassFadeRunning = 0;
};
