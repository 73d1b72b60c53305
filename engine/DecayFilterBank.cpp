#include "engine/DecayFilterBank.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/MultiLevelArray.h"

namespace
{
constexpr int32_t kSetCount = 2;
constexpr int32_t kStateSize = 2;       // s0, s1
constexpr int32_t kBiquadSize = 5;      // b0, b1, b2, a1, a2
constexpr int32_t kStageSize = 2;       // numerator or denominator of stage 1
constexpr int32_t kInverseSize = 3;     // numerator of stage 2
constexpr float kCrossfadeSeconds = 9.999999f; // reciprocal of the fade time, as single precision
constexpr float kFadeFloor = 0.001f;
// A tiny offset on every filter input keeps the double state away from
// subnormal numbers when the input falls silent (-400 dB, far below hearing).
constexpr double kDenormalGuard = 1e-20;
// Outputs smaller than this are written as 0, so no subnormal float leaves the bank.
constexpr float kFlushBelow = 1e-30f;

float crossfadeCoefficientFor(float rate)
{
    return std::pow(kFadeFloor, kCrossfadeSeconds / rate);
}

float sanitized(float value, float minimum, float maximum, float fallback)
{
    return std::isfinite(value) ? std::clamp(value, minimum, maximum) : fallback;
}

// Gain per pass in the shelved band is |g|^(1/rate) instead of |g|.
double shelfGainFor(float g, float rate)
{
    float gain = 0.0f;
    if (g != 0.0f && rate != 0.0f)
        gain = std::pow(std::fabs(g), 1.0f / rate - 1.0f);
    return std::max(static_cast<double>(gain), DecayFilterBank::kMinShelfGain);
}

// ---- per-sample filtering in vector lanes ----
//
// Four lines share one vector of doubles. The arithmetic is written once, for
// GCC's generic vectors, and built twice: for AVX2 (one register per vector)
// and for the baseline instruction set (two SSE2 registers). Both round every
// lane exactly like the scalar expressions in the comments.

constexpr int32_t kLanes = 4;
using DoubleLanes = double __attribute__((vector_size(kLanes * sizeof(double))));
using FloatLanes = float __attribute__((vector_size(kLanes * sizeof(float))));
using IntLanes = int32_t __attribute__((vector_size(kLanes * sizeof(int32_t))));
using UintLanes = uint32_t __attribute__((vector_size(kLanes * sizeof(uint32_t))));

// Narrowed values keep their bits while their magnitude's bits lie in
// [kFlushBits, kInfinityBits); the rest become 0.
constexpr int32_t kMagnitudeMask = 0x7fffffff;
constexpr int32_t kFlushBits = std::bit_cast<int32_t>(kFlushBelow);
constexpr int32_t kInfinityBits = 0x7f800000;
constexpr uint32_t kKeptRangeOffset = 0x80000000u - static_cast<uint32_t>(kFlushBits);
constexpr int32_t kKeptRangeEnd = std::bit_cast<int32_t>(kKeptRangeOffset + static_cast<uint32_t>(kInfinityBits));


// Out parameters rather than results: returning a 32-byte vector from a
// function built without AVX would change the calling convention.
template <typename Lanes, typename T>
[[gnu::always_inline]] inline void loadLanes(Lanes& lanes, const T* from) noexcept
{
    std::memcpy(&lanes, from, sizeof(lanes));
}

template <typename Lanes, typename T>
[[gnu::always_inline]] inline void storeLanes(T* to, const Lanes& lanes) noexcept
{
    std::memcpy(to, &lanes, sizeof(lanes));
}

// Transposed direct form II on four lines: y = b0 u + s0; s0 = b1 u - a1 y + s1;
// s1 = b2 u - a2 y. Coefficients [b0, b1, b2, a1, a2][lane], state [s0, s1][lane].
[[gnu::always_inline]] inline void biquadLanes(DoubleLanes& u, const double* coefficients, double* state) noexcept
{
    DoubleLanes b0, b1, b2, a1, a2, s0, s1;
    loadLanes(b0, coefficients);
    loadLanes(b1, coefficients + kLanes);
    loadLanes(b2, coefficients + 2 * kLanes);
    loadLanes(a1, coefficients + 3 * kLanes);
    loadLanes(a2, coefficients + 4 * kLanes);
    loadLanes(s0, state);
    loadLanes(s1, state + kLanes);
    const DoubleLanes y = b0 * u + s0;
    const DoubleLanes nextS0 = b1 * u - a1 * y + s1;
    const DoubleLanes nextS1 = b2 * u - a2 * y;
    storeLanes(state, nextS0);
    storeLanes(state + kLanes, nextS1);
    u = y;
}

} // namespace

struct DecayFilterBank::RoutineTable
{
    // Filters one channel's lines of one set; false when a value was not finite.
    using VariantRoutine = bool (*)(float* values, const double* coefficients, double* state,
                                    int32_t count) noexcept;
    PathRoutine current[kVariantCount];
    VariantRoutine variant[kVariantCount];
};

// The per-sample routines. `current` is the steady path of one variant with the
// filtering inlined, so a steady sample costs one indirect call per channel.
struct DecayFilterBank::Paths
{
    static_assert(kGroupLines == kLanes);

    // Four lines from float through the chosen sections and back. Narrowed values
    // too small to matter, and values that are not finite (after a NaN, an infinity
    // or an overflow on the way in), become 0; `largest` keeps the largest magnitude
    // seen, as bits. Bits compare like magnitudes, and an integer compare cannot trap.
    template <bool RunLow, bool RunHigh>
    [[gnu::always_inline]] static void filterLanes(float* values, const double* coefficients, double* state,
                                                   IntLanes& largest) noexcept
    {
        constexpr int32_t kSectionCoefficients = kGroupCoefficients / 2;
        constexpr int32_t kSectionState = kGroupState / 2;
        // Widened lane by lane: the compiler turns this into one conversion, where
        // converting the whole vector would take two halves.
        DoubleLanes u = DoubleLanes{values[0], values[1], values[2], values[3]} + kDenormalGuard;
        if constexpr (RunLow)
            biquadLanes(u, coefficients, state);
        if constexpr (RunHigh)
            biquadLanes(u, coefficients + kSectionCoefficients, state + kSectionState);
        const auto bits = std::bit_cast<IntLanes>(__builtin_convertvector(u, FloatLanes));
        const IntLanes magnitude = bits & kMagnitudeMask;
        // kFlushBits <= magnitude < kInfinityBits in one signed compare, offset so that
        // the range starts at the smallest int.
        const auto shifted = std::bit_cast<IntLanes>(std::bit_cast<UintLanes>(magnitude) + kKeptRangeOffset);
        const IntLanes kept = bits & (shifted < kKeptRangeEnd);
        largest = largest > magnitude ? largest : magnitude;
        storeLanes(values, kept);
    }

    // One channel's lines through the variant's sections; false when a value was
    // not finite. A last group of fewer than four lines runs through a padded copy
    // (the arrays hold whole groups; the caller's lines need not).
    template <bool RunLow, bool RunHigh>
    [[gnu::always_inline]] static bool filterLines(float* values, const double* coefficients, double* state,
                                                   int32_t count) noexcept
    {
        IntLanes largest = {};
        int32_t j = 0;
        for (; j + kLanes <= count; j += kLanes)
        {
            filterLanes<RunLow, RunHigh>(values + j, coefficients, state, largest);
            coefficients += kGroupCoefficients;
            state += kGroupState;
        }
        if (j < count)
        {
            float padded[kLanes] = {};
            std::copy(values + j, values + count, padded);
            filterLanes<RunLow, RunHigh>(padded, coefficients, state, largest);
            std::copy(padded, padded + (count - j), values + j);
        }
        const auto over = std::bit_cast<std::array<uint64_t, 2>>(largest >= kInfinityBits);
    return (over[0] | over[1]) == 0;
    }

    template <Variant V>
    [[gnu::always_inline]] static bool filter(float* values, const double* coefficients, double* state,
                                              int32_t count) noexcept
    {
        if constexpr (V == None)
            return true; // the lines pass as they are
        else
            return filterLines<V == Low || V == LowHigh, V == High || V == LowHigh>(values, coefficients, state,
                                                                                   count);
    }

    template <Variant V>
    [[gnu::always_inline]] static void current(DecayFilterBank& bank, float* lineOutputs, int32_t channel) noexcept
    {
        const int32_t set = bank.currentSet;
        if (!filter<V>(lineOutputs, bank.runCoefficients[set], bank.stateOf(set, channel), bank.numLines))
            bank.clearState(set, channel);
    }

    template <Variant V>
    __attribute__((target("avx2"))) static bool filterWide(float* values, const double* coefficients,
                                                            double* state, int32_t count) noexcept
    {
        return filter<V>(values, coefficients, state, count);
    }

    template <Variant V>
    static bool filterBaseline(float* values, const double* coefficients, double* state, int32_t count) noexcept
    {
        return filter<V>(values, coefficients, state, count);
    }

    template <Variant V>
    __attribute__((target("avx2"))) static void currentWide(DecayFilterBank& bank, float* lineOutputs,
                                                             int32_t channel) noexcept
    {
        current<V>(bank, lineOutputs, channel);
    }

    template <Variant V>
    static void currentBaseline(DecayFilterBank& bank, float* lineOutputs, int32_t channel) noexcept
    {
        current<V>(bank, lineOutputs, channel);
    }

    static void crossfade(DecayFilterBank& bank, float* lineOutputs, int32_t channel) noexcept;
    static void bypassFade(DecayFilterBank& bank, float* lineOutputs, int32_t channel) noexcept;
    static void bypassed(DecayFilterBank& bank, float* lineOutputs, int32_t channel) noexcept;

    static const RoutineTable kWide;
    static const RoutineTable kBaseline;

    static bool wideVectorsAvailable() noexcept
    {
        __builtin_cpu_init(); // may run before the runtime's own initialisation
        return __builtin_cpu_supports("avx2") != 0;
    }
};

const DecayFilterBank::RoutineTable DecayFilterBank::Paths::kWide = {
    {currentWide<High>, currentWide<Low>, currentWide<LowHigh>, currentWide<None>},
    {filterWide<High>, filterWide<Low>, filterWide<LowHigh>, filterWide<None>}};

const DecayFilterBank::RoutineTable DecayFilterBank::Paths::kBaseline = {
    {currentBaseline<High>, currentBaseline<Low>, currentBaseline<LowHigh>, currentBaseline<None>},
    {filterBaseline<High>, filterBaseline<Low>, filterBaseline<LowHigh>, filterBaseline<None>}};

void DecayFilterBank::Paths::crossfade(DecayFilterBank& bank, float* lineOutputs, int32_t channel) noexcept
{
    const int32_t count = bank.numLines;
    float* scratch = bank.crossfadeScratch;
    std::copy(lineOutputs, lineOutputs + count, scratch);
    bank.runVariant(bank.currentVariant, bank.currentSet, lineOutputs, channel);
    bank.runVariant(bank.targetVariant, bank.targetSet, scratch, channel);
    const float w = bank.crossfadeWeight;
    for (int32_t j = 0; j < count; ++j)
        lineOutputs[j] = (1.0f - w) * scratch[j] + w * lineOutputs[j];
}

void DecayFilterBank::Paths::bypassFade(DecayFilterBank& bank, float* lineOutputs, int32_t channel) noexcept
{
    const int32_t count = bank.numLines;
    float* scratch = bank.bypassScratch;
    std::copy(lineOutputs, lineOutputs + count, scratch);
    bank.runPath(bank, lineOutputs, channel);
    const float m = bank.bypassMix;
    for (int32_t j = 0; j < count; ++j)
        lineOutputs[j] = (1.0f - m) * scratch[j] + m * lineOutputs[j];
}

void DecayFilterBank::Paths::bypassed(DecayFilterBank&, float*, int32_t) noexcept {}

DecayFilterBank::DecayFilterBank(Vectors vectors)
    : routines(vectors == Vectors::Widest && Paths::wideVectorsAvailable() ? &Paths::kWide : &Paths::kBaseline),
      poles{Complex(0.0, 2.356194490192345).exp(), Complex(0.0, 3.9269908169872414).exp()}
{
    runPath = currentPath();
    activePath = runPath;
    crossfadeCoefficient = crossfadeCoefficientFor(sampleRate);
    bypassFadeOutCoefficient = crossfadeCoefficient;
}

bool DecayFilterBank::usesWideVectors() const noexcept
{
    return routines == &Paths::kWide;
}

DecayFilterBank::~DecayFilterBank()
{
    previousNumChannels = numChannels;
    previousNumLines = numLines;
    numChannels = 0;
    numLines = 0;
    freeArrays();
}

void DecayFilterBank::freeArrays() noexcept
{
    deleteArray1D(crossfadeScratch);
    deleteArray1D(bypassScratch);
    deleteArray2D(runCoefficients, kSetCount);
    deleteArray2D(runState, kSetCount);
    for (double**** stage : {&hiDenominator, &hiNumerator, &hiInverse, &loDenominator, &loNumerator, &loInverse})
        deleteArray3D(*stage, kSetCount, previousNumLines);
}

void DecayFilterBank::setSampleRate(float rate)
{
    if (!std::isfinite(rate) || rate < kMinSampleRateHz || rate > kMaxSampleRateHz)
        return;
    sampleRate = rate;
    crossfadeCoefficient = crossfadeCoefficientFor(rate);
    fadeFloor = kFadeFloor;
    reset();
}

void DecayFilterBank::setNumChannels(int32_t count)
{
    resize(std::clamp(count, 0, kMaxChannels), numLines);
}

void DecayFilterBank::setNumLines(int32_t count)
{
    resize(numChannels, std::clamp(count, 0, kMaxLines));
}

void DecayFilterBank::resize(int32_t channels, int32_t lines)
{
    if (channels == numChannels && lines == numLines)
        return;
    previousNumChannels = numChannels;
    previousNumLines = numLines;
    numChannels = channels;
    numLines = lines;
    reallocate();
    reset();
}

// Frees every array with the previous counts and makes it anew, zeroed, with the current ones.
void DecayFilterBank::reallocate()
{
    freeArrays();
    groupCount = (numLines + kGroupLines - 1) / kGroupLines;
    crossfadeScratch = newArray1D<float>(numLines);
    bypassScratch = newArray1D<float>(numLines);
    hiDenominator = newArray3D<double>(kSetCount, numLines, kStageSize);
    hiNumerator = newArray3D<double>(kSetCount, numLines, kStageSize);
    hiInverse = newArray3D<double>(kSetCount, numLines, kInverseSize);
    loDenominator = newArray3D<double>(kSetCount, numLines, kStageSize);
    loNumerator = newArray3D<double>(kSetCount, numLines, kStageSize);
    loInverse = newArray3D<double>(kSetCount, numLines, kInverseSize);
    runCoefficients = newArray2D<double>(kSetCount, groupCount * kGroupCoefficients);
    runState = newArray2D<double>(kSetCount, numChannels * groupCount * kGroupState);
    previousNumChannels = numChannels;
    previousNumLines = numLines;
}

// ---- settings ----

void DecayFilterBank::setFrequencies(float lo, float hi) noexcept
{
    lo = sanitized(lo, kMinFrequencyHz, kMaxFrequencyHz, kDefaultLoFrequencyHz);
    hi = sanitized(hi, kMinFrequencyHz, kMaxFrequencyHz, kDefaultHiFrequencyHz);
    if (lo == loFrequency && hi == hiFrequency)
        return;
    loFrequency = lo;
    hiFrequency = hi;
    requestUpdate();
}

void DecayFilterBank::setRates(float lo, float hi) noexcept
{
    lo = sanitized(lo, 0.0f, 1.0f, kDefaultLoRate);
    hi = sanitized(hi, 0.0f, 1.0f, kDefaultHiRate);
    if (lo == loRate && hi == hiRate)
        return;
    loRate = lo;
    hiRate = hi;
    requestUpdate();
}

void DecayFilterBank::setSpreadMode(int32_t mode) noexcept
{
    if (mode == spreadMode)
        return;
    spreadMode = mode;
    if (mode == 0)
        spread = 1.0f;
    else if (mode == 1)
        spread = 0.125f;
    requestUpdate();
}

void DecayFilterBank::setFeedbackGain(float g) noexcept
{
    // Only the magnitude matters; more than 1 would make the shelves boost.
    g = sanitized(g, -1.0f, 1.0f, 1.0f);
    if (g == feedbackGain)
        return;
    feedbackGain = g;
    requestUpdate();
}

void DecayFilterBank::setBypassFadeOutCoefficient(float factor) noexcept
{
    // A factor outside (0, 1) would never let the fade end.
    if (factor > 0.0f && factor < 1.0f)
        bypassFadeOutCoefficient = factor;
}

void DecayFilterBank::setFreezeBypass(bool on) noexcept
{
    const uint8_t flag = on ? 1 : 0;
    if (flag == freezeBypass)
        return;
    freezeBypass = flag;
    bypassFadeRunning = 1;
    // State left over from before the filters were skipped is stale: start the
    // set afresh. A fade-out reversed before it ended kept filtering, so its
    // state is live and zeroing it would click.
    if (!on && activePath == &Paths::bypassed)
        clearTargetState();
    activePath = &Paths::bypassFade;
}

void DecayFilterBank::reset() noexcept
{
    startCrossfade();
    currentSet = targetSet;
    crossfadeWeight = 1.0f;
    currentVariant = targetVariant;
    bypassMix = freezeBypass ? fadeFloor : 1.0f;
    bypassFadeRunning = 0;
    updatePending = 0;
    runPath = currentPath();
    activePath = freezeBypass ? &Paths::bypassed : runPath;
}

void DecayFilterBank::requestUpdate() noexcept
{
    if (currentSet == targetSet)
        startCrossfade();
    else
        updatePending = 1;
}

void DecayFilterBank::startCrossfade() noexcept
{
    runPath = &Paths::crossfade;
    crossfadeWeight = 1.0f;
    if (bypassFadeRunning == 0 && freezeBypass == 0)
        activePath = &Paths::crossfade;
    targetSet = (currentSet + 1) % kSetCount;
    updatePending = 0;
    computeShelfGains();
    design();
    clearTargetState();
    targetVariant = selectVariant();
}

void DecayFilterBank::computeShelfGains() noexcept
{
    loShelfGain[targetSet] = shelfGainFor(feedbackGain, loRate);
    hiShelfGain[targetSet] = shelfGainFor(feedbackGain, hiRate);
}

void DecayFilterBank::clearTargetState() noexcept
{
    if (runState == nullptr)
        return;
    std::fill_n(runState[targetSet], numChannels * groupCount * kGroupState, 0.0);
}

void DecayFilterBank::clearState(int32_t set, int32_t channel) noexcept
{
    std::fill_n(stateOf(set, channel), groupCount * kGroupState, 0.0);
}

DecayFilterBank::Variant DecayFilterBank::selectVariant() const noexcept
{
    const bool low = loRate < 1.0f;
    const bool high = hiRate < 1.0f;
    if (low && high)
        return LowHigh;
    if (high)
        return High;
    if (low)
        return Low;
    return None;
}

DecayFilterBank::PathRoutine DecayFilterBank::currentPath() const noexcept
{
    return routines->current[currentVariant];
}

// ---- per sample ----

void DecayFilterBank::tick() noexcept
{
    if (bypassFadeRunning != 0)
    {
        if (freezeBypass != 0)
        {
            bypassMix *= bypassFadeOutCoefficient;
            if (!(bypassMix > fadeFloor))
            {
                bypassMix = fadeFloor;
                activePath = &Paths::bypassed;
                bypassFadeRunning = 0;
            }
        }
        else
        {
            bypassMix /= crossfadeCoefficient;
            if (bypassMix >= 1.0f)
            {
                bypassMix = 1.0f;
                activePath = runPath;
                bypassFadeRunning = 0;
            }
        }
    }

    if (currentSet != targetSet)
    {
        crossfadeWeight = crossfadeCoefficient * crossfadeWeight;
        if (crossfadeWeight > fadeFloor)
            return;
        currentSet = targetSet;
        currentVariant = targetVariant;
        if (updatePending != 0)
        {
            startCrossfade();
        }
        else
        {
            runPath = currentPath();
            if (bypassFadeRunning == 0 && freezeBypass == 0)
                activePath = runPath;
        }
    }
}

void DecayFilterBank::runVariant(Variant variant, int32_t set, float* lineOutputs, int32_t channel) noexcept
{
    // A state that is no longer finite would silence the line for good: start it afresh.
    if (!routines->variant[variant](lineOutputs, runCoefficients[set], stateOf(set, channel), numLines))
        clearState(set, channel);
}

// ---- read-only views ----

double DecayFilterBank::shelfGain(Band band, int32_t set) const noexcept
{
    if (set < 0 || set >= kSetCount)
        return 0.0;
    return band == Band::Low ? loShelfGain[set] : hiShelfGain[set];
}

bool DecayFilterBank::section(Band band, int32_t set, int32_t line, SectionDesign& out) const noexcept
{
    if (set < 0 || set >= kSetCount || line < 0 || line >= numLines || runCoefficients == nullptr)
        return false;
    const bool low = band == Band::Low;
    const double* numerator = (low ? loNumerator : hiNumerator)[set][line];
    const double* denominator = (low ? loDenominator : hiDenominator)[set][line];
    const double* inverse = (low ? loInverse : hiInverse)[set][line];
    std::copy(numerator, numerator + kStageSize, out.numerator);
    std::copy(denominator, denominator + kStageSize, out.denominator);
    std::copy(inverse, inverse + kInverseSize, out.inverse);
    for (int32_t k = 0; k < kBiquadCoefficients; ++k)
        out.biquad[k] = runCoefficients[set][runCoefficientIndex(band, k, line)];
    return true;
}

bool DecayFilterBank::hasSubnormalState() const noexcept
{
    if (runState == nullptr)
        return false;
    const int32_t size = numChannels * groupCount * kGroupState;
    for (int32_t s = 0; s < kSetCount; ++s)
        for (int32_t k = 0; k < size; ++k)
            if (std::fpclassify(runState[s][k]) == FP_SUBNORMAL)
                return true;
    return false;
}
