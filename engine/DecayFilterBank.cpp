#include "engine/DecayFilterBank.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

#include <immintrin.h>

#include "engine/MultiLevelArray.h"

namespace
{
constexpr int32_t kSetCount = 2;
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

// The per-sample rows start at a multiple of a whole vector inside storage this much longer.
constexpr size_t kVectorBytes = kLanes * sizeof(double);
constexpr int32_t kAlignmentSlack = kLanes;

double* vectorAligned(double* storage) noexcept
{
    const auto address = reinterpret_cast<uintptr_t>(storage);
    return storage + (kVectorBytes - address % kVectorBytes) % kVectorBytes / sizeof(double);
}

// Line counts with routines of their own, fully unrolled; index 0 takes any count.
constexpr int32_t kShapeLines[] = {0, 8, 16};
} // namespace

struct DecayFilterBank::RoutineTable
{
    // The routines for one line count.
    struct Shape
    {
        PathRoutine current[kVariantCount];
        PathRoutine crossfade[kVariantCount][kVariantCount]; // [current variant][target variant]
        PathRoutine bypassFade;
    };
    Shape shapes[std::size(kShapeLines)];
};

// The per-sample routines: each path with its variants' filtering inlined, so a
// sample costs one indirect call per channel (two during a bypass fade).
struct DecayFilterBank::Paths
{
    static_assert(kGroupLines == kLanes);
    static constexpr int32_t kSectionCoefficients = kGroupCoefficients / kSectionCount;
    static constexpr int32_t kSectionState = kGroupState / kSectionCount;

    // Runs group(values of the group, group index) over the lines four at a
    // time; a last group of fewer than four lines runs on a padded copy (the
    // arrays hold whole groups; the caller's lines need not). `Lines`, when not
    // 0, is the line count, known when compiling.
    template <int32_t Lines, typename Group>
    [[gnu::always_inline]] static void forEachGroup(float* values, int32_t count, const Group& group) noexcept
    {
        int32_t g = 0;
        if constexpr (Lines > 0)
        {
            count = Lines;
#pragma GCC unroll 4
            for (; (g + 1) * kLanes <= count; ++g)
                group(values + g * kLanes, g);
        }
        else
        {
#pragma GCC unroll 1
            for (; (g + 1) * kLanes <= count; ++g)
                group(values + g * kLanes, g);
        }
        if (g * kLanes < count)
        {
            const int32_t first = g * kLanes;
            float padded[kLanes] = {};
            std::copy(values + first, values + count, padded);
            group(padded, g);
            std::copy(padded, padded + (count - first), values + first);
        }
    }

    // Four lines as double, with the offset that keeps the filter state normal.
    [[gnu::always_inline]] static void widen(const float* values, FloatLanes& x, DoubleLanes& u) noexcept
    {
        loadLanes(x, values);
        // Lane by lane: the compiler makes this one conversion, where converting
        // the whole vector would take two halves.
        u = DoubleLanes{x[0], x[1], x[2], x[3]} + kDenormalGuard;
    }

    // Four widened lines through the variant's sections of one set, narrowed to
    // float in `y` (a variant without sections gives the input `x` as it is).
    // Narrowed values too small to matter, and values that are not finite (after
    // a NaN, an infinity or an overflow on the way in), become 0; `largest` keeps
    // the largest magnitude seen, as bits. Bits compare like magnitudes, and an
    // integer compare cannot trap.
    template <Variant V>
    [[gnu::always_inline]] static void filterLanes(const FloatLanes& x, const DoubleLanes& widened,
                                                   const double* coefficients, double* state, IntLanes& largest,
                                                   FloatLanes& y) noexcept
    {
        DoubleLanes u = widened;
        if constexpr (V == None)
        {
            y = x;
        }
        else
        {
            if constexpr (V == Low || V == LowHigh)
                biquadLanes(u, coefficients, state);
            if constexpr (V == High || V == LowHigh)
                biquadLanes(u, coefficients + kSectionCoefficients, state + kSectionState);
            const auto bits = std::bit_cast<IntLanes>(__builtin_convertvector(u, FloatLanes));
            const IntLanes magnitude = bits & kMagnitudeMask;
            // kFlushBits <= magnitude < kInfinityBits in one signed compare, offset
            // so that the range starts at the smallest int.
            const auto shifted = std::bit_cast<IntLanes>(std::bit_cast<UintLanes>(magnitude) + kKeptRangeOffset);
            largest = largest > magnitude ? largest : magnitude;
            y = std::bit_cast<FloatLanes>(bits & (shifted < kKeptRangeEnd));
        }
    }

    static bool allFinite(const IntLanes& largest) noexcept
    {
        return _mm_movemask_ps(std::bit_cast<__m128>(largest >= kInfinityBits)) == 0;
    }

    // A state that is no longer finite would silence the line for good: start it afresh.
    template <Variant V>
    [[gnu::always_inline]] static void restartIfNotFinite(DecayFilterBank& bank, const IntLanes& largest,
                                                          int32_t set, int32_t channel) noexcept
    {
        if (V != None && !allFinite(largest))
            bank.clearState(set, channel);
    }

    template <Variant V, int32_t Lines>
    [[gnu::always_inline]] static void current(DecayFilterBank& bank, float* lineOutputs, int32_t channel) noexcept
    {
        if constexpr (V != None)
        {
            const int32_t set = bank.currentSet;
            const double* coefficients = bank.runCoefficients[set];
            double* state = bank.stateOf(set, channel);
            IntLanes largest = {};
            const auto filterGroup = [&](float* values, int32_t g) __attribute__((always_inline))
            {
                FloatLanes x, y;
                DoubleLanes u;
                widen(values, x, u);
                filterLanes<V>(x, u, coefficients + g * kGroupCoefficients, state + g * kGroupState, largest, y);
                storeLanes(values, y);
            };
            forEachGroup<Lines>(lineOutputs, bank.numLines, filterGroup);
            restartIfNotFinite<V>(bank, largest, set, channel);
        }
    }

    // Both sets filter the same input, each with its own state; the result is
    // (1 - w) x target + w x current, in float, w falling from 1 to the floor.
    template <Variant Current, Variant Target, int32_t Lines>
    [[gnu::always_inline]] static void crossfade(DecayFilterBank& bank, float* lineOutputs,
                                                 int32_t channel) noexcept
    {
        const int32_t from = bank.currentSet;
        const int32_t to = bank.targetSet;
        const double* fromCoefficients = bank.runCoefficients[from];
        const double* toCoefficients = bank.runCoefficients[to];
        double* fromState = bank.stateOf(from, channel);
        double* toState = bank.stateOf(to, channel);
        const float w = bank.crossfadeWeight;
        const float targetWeight = 1.0f - w;
        IntLanes fromLargest = {};
        IntLanes toLargest = {};
        const auto crossfadeGroup = [&](float* values, int32_t g) __attribute__((always_inline))
        {
            FloatLanes x, current, target;
            DoubleLanes u;
            widen(values, x, u);
            filterLanes<Current>(x, u, fromCoefficients + g * kGroupCoefficients, fromState + g * kGroupState,
                                 fromLargest, current);
            filterLanes<Target>(x, u, toCoefficients + g * kGroupCoefficients, toState + g * kGroupState,
                                toLargest, target);
            const FloatLanes mixed = targetWeight * target + w * current;
            storeLanes(values, mixed);
        };
        forEachGroup<Lines>(lineOutputs, bank.numLines, crossfadeGroup);
        restartIfNotFinite<Current>(bank, fromLargest, from, channel);
        restartIfNotFinite<Target>(bank, toLargest, to, channel);
    }

    // (1 - m) x unfiltered + m x filtered, in float, m moving between the floor and 1.
    template <int32_t Lines>
    [[gnu::always_inline]] static void bypassFade(DecayFilterBank& bank, float* lineOutputs,
                                                  int32_t channel) noexcept
    {
        const int32_t count = Lines > 0 ? Lines : bank.numLines;
        float* unfiltered = bank.bypassScratch;
        std::copy(lineOutputs, lineOutputs + count, unfiltered);
        bank.runPath(bank, lineOutputs, channel);
        const float m = bank.bypassMix;
        for (int32_t j = 0; j < count; ++j)
            lineOutputs[j] = (1.0f - m) * unfiltered[j] + m * lineOutputs[j];
    }

    static void bypassed(DecayFilterBank&, float*, int32_t) noexcept {}

    // Each routine built for AVX2 and for the baseline instruction set.
    template <Variant V, int32_t Lines>
    __attribute__((target("avx2"))) static void currentWide(DecayFilterBank& bank, float* lineOutputs,
                                                             int32_t channel) noexcept
    {
        current<V, Lines>(bank, lineOutputs, channel);
    }

    template <Variant V, int32_t Lines>
    static void currentBaseline(DecayFilterBank& bank, float* lineOutputs, int32_t channel) noexcept
    {
        current<V, Lines>(bank, lineOutputs, channel);
    }

    template <Variant Current, Variant Target, int32_t Lines>
    __attribute__((target("avx2"))) static void crossfadeWide(DecayFilterBank& bank, float* lineOutputs,
                                                               int32_t channel) noexcept
    {
        crossfade<Current, Target, Lines>(bank, lineOutputs, channel);
    }

    template <Variant Current, Variant Target, int32_t Lines>
    static void crossfadeBaseline(DecayFilterBank& bank, float* lineOutputs, int32_t channel) noexcept
    {
        crossfade<Current, Target, Lines>(bank, lineOutputs, channel);
    }

    template <int32_t Lines>
    __attribute__((target("avx2"))) static void bypassFadeWide(DecayFilterBank& bank, float* lineOutputs,
                                                                int32_t channel) noexcept
    {
        bypassFade<Lines>(bank, lineOutputs, channel);
    }

    template <int32_t Lines>
    static void bypassFadeBaseline(DecayFilterBank& bank, float* lineOutputs, int32_t channel) noexcept
    {
        bypassFade<Lines>(bank, lineOutputs, channel);
    }

    template <bool Wide, Variant Current, Variant Target, int32_t Lines>
    static constexpr PathRoutine crossfadeRoutine()
    {
        if constexpr (Wide)
            return crossfadeWide<Current, Target, Lines>;
        else
            return crossfadeBaseline<Current, Target, Lines>;
    }

    template <bool Wide, Variant Current, int32_t Lines>
    static constexpr void fillCrossfades(PathRoutine (&row)[kVariantCount])
    {
        row[High] = crossfadeRoutine<Wide, Current, High, Lines>();
        row[Low] = crossfadeRoutine<Wide, Current, Low, Lines>();
        row[LowHigh] = crossfadeRoutine<Wide, Current, LowHigh, Lines>();
        row[None] = crossfadeRoutine<Wide, Current, None, Lines>();
    }

    template <bool Wide, int32_t Lines>
    static constexpr RoutineTable::Shape shape()
    {
        RoutineTable::Shape shape{};
        if constexpr (Wide)
        {
            shape.current[High] = currentWide<High, Lines>;
            shape.current[Low] = currentWide<Low, Lines>;
            shape.current[LowHigh] = currentWide<LowHigh, Lines>;
            shape.current[None] = currentWide<None, Lines>;
            shape.bypassFade = bypassFadeWide<Lines>;
        }
        else
        {
            shape.current[High] = currentBaseline<High, Lines>;
            shape.current[Low] = currentBaseline<Low, Lines>;
            shape.current[LowHigh] = currentBaseline<LowHigh, Lines>;
            shape.current[None] = currentBaseline<None, Lines>;
            shape.bypassFade = bypassFadeBaseline<Lines>;
        }
        fillCrossfades<Wide, High, Lines>(shape.crossfade[High]);
        fillCrossfades<Wide, Low, Lines>(shape.crossfade[Low]);
        fillCrossfades<Wide, LowHigh, Lines>(shape.crossfade[LowHigh]);
        fillCrossfades<Wide, None, Lines>(shape.crossfade[None]);
        return shape;
    }

    // Processors without AVX2 are rare: their routines take any line count, which
    // keeps the code small.
    static constexpr RoutineTable wideTable()
    {
        return {{shape<true, kShapeLines[0]>(), shape<true, kShapeLines[1]>(), shape<true, kShapeLines[2]>()}};
    }

    static constexpr RoutineTable baselineTable()
    {
        constexpr RoutineTable::Shape anyCount = shape<false, 0>();
        return {{anyCount, anyCount, anyCount}};
    }

    static const RoutineTable kWide;
    static const RoutineTable kBaseline;

    static bool wideVectorsAvailable() noexcept
    {
        __builtin_cpu_init(); // may run before the runtime's own initialisation
        return __builtin_cpu_supports("avx2") != 0;
    }
};

// Filled when compiling, so that a bank built during static initialisation finds them ready.
constinit const DecayFilterBank::RoutineTable DecayFilterBank::Paths::kWide = wideTable();
constinit const DecayFilterBank::RoutineTable DecayFilterBank::Paths::kBaseline = baselineTable();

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
    deleteArray1D(bypassScratch);
    deleteArray2D(runCoefficientStorage, kSetCount);
    deleteArray2D(runStateStorage, kSetCount);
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
    lineShape = static_cast<int32_t>(std::find(std::begin(kShapeLines), std::end(kShapeLines), numLines) -
                                     std::begin(kShapeLines));
    if (lineShape == static_cast<int32_t>(std::size(kShapeLines)))
        lineShape = 0;
    bypassScratch = newArray1D<float>(numLines);
    hiDenominator = newArray3D<double>(kSetCount, numLines, kStageSize);
    hiNumerator = newArray3D<double>(kSetCount, numLines, kStageSize);
    hiInverse = newArray3D<double>(kSetCount, numLines, kInverseSize);
    loDenominator = newArray3D<double>(kSetCount, numLines, kStageSize);
    loNumerator = newArray3D<double>(kSetCount, numLines, kStageSize);
    loInverse = newArray3D<double>(kSetCount, numLines, kInverseSize);
    runCoefficientStorage = newArray2D<double>(kSetCount, groupCount * kGroupCoefficients + kAlignmentSlack);
    runStateStorage = newArray2D<double>(kSetCount, numChannels * groupCount * kGroupState + kAlignmentSlack);
    for (int32_t set = 0; set < kSetCount; ++set)
    {
        runCoefficients[set] = vectorAligned(runCoefficientStorage[set]);
        runState[set] = vectorAligned(runStateStorage[set]);
    }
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
    activePath = bypassFadePath();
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
    crossfadeWeight = 1.0f;
    targetSet = (currentSet + 1) % kSetCount;
    updatePending = 0;
    computeShelfGains();
    design();
    clearTargetState();
    targetVariant = selectVariant();
    // The crossfade routine depends on both variants: chosen once the target's is known.
    runPath = crossfadePath();
    if (bypassFadeRunning == 0 && freezeBypass == 0)
        activePath = runPath;
}

void DecayFilterBank::computeShelfGains() noexcept
{
    loShelfGain[targetSet] = shelfGainFor(feedbackGain, loRate);
    hiShelfGain[targetSet] = shelfGainFor(feedbackGain, hiRate);
}

void DecayFilterBank::clearTargetState() noexcept
{
    if (runStateStorage == nullptr)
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
    return routines->shapes[lineShape].current[currentVariant];
}

DecayFilterBank::PathRoutine DecayFilterBank::crossfadePath() const noexcept
{
    return routines->shapes[lineShape].crossfade[currentVariant][targetVariant];
}

DecayFilterBank::PathRoutine DecayFilterBank::bypassFadePath() const noexcept
{
    return routines->shapes[lineShape].bypassFade;
}

// ---- per sample ----

// One sample of the bypass fade and of the coefficient crossfade.
void DecayFilterBank::advanceFades() noexcept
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

// ---- read-only views ----

double DecayFilterBank::shelfGain(Band band, int32_t set) const noexcept
{
    if (set < 0 || set >= kSetCount)
        return 0.0;
    return band == Band::Low ? loShelfGain[set] : hiShelfGain[set];
}

bool DecayFilterBank::section(Band band, int32_t set, int32_t line, SectionDesign& out) const noexcept
{
    if (set < 0 || set >= kSetCount || line < 0 || line >= numLines || runCoefficientStorage == nullptr)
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
    if (runStateStorage == nullptr)
        return false;
    const int32_t size = numChannels * groupCount * kGroupState;
    for (int32_t s = 0; s < kSetCount; ++s)
        for (int32_t k = 0; k < size; ++k)
            if (std::fpclassify(runState[s][k]) == FP_SUBNORMAL)
                return true;
    return false;
}
