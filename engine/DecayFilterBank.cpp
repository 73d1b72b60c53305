#include "engine/DecayFilterBank.h"

#include <algorithm>
#include <bit>
#include <cmath>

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

// Narrows to float; values too small to matter and values that are not finite
// (after a NaN, an infinity or an overflow on the way in) become 0, the latter
// counted in `nonFinite`. Compared as bits (magnitudes fit a signed compare): a
// floating-point compare could trap, which keeps the compiler from vectorizing.
inline float narrowed(double y, int32_t& nonFinite) noexcept
{
    constexpr int32_t kMagnitudeMask = 0x7fffffff;
    constexpr int32_t kFlushBits = std::bit_cast<int32_t>(kFlushBelow);
    constexpr int32_t kInfinityBits = 0x7f800000;
    const int32_t bits = std::bit_cast<int32_t>(static_cast<float>(y));
    const int32_t magnitude = bits & kMagnitudeMask;
    nonFinite |= magnitude >= kInfinityBits ? 1 : 0;
    const int32_t keep = magnitude >= kFlushBits && magnitude < kInfinityBits ? -1 : 0;
    return std::bit_cast<float>(bits & keep);
}

// Transposed direct form II biquad on every line.
inline void biquadLines(double* __restrict u, int32_t count, const double* __restrict b0,
                        const double* __restrict b1, const double* __restrict b2, const double* __restrict a1,
                        const double* __restrict a2, double* __restrict s0, double* __restrict s1) noexcept
{
    for (int32_t j = 0; j < count; ++j)
    {
        const double y = b0[j] * u[j] + s0[j];
        s0[j] = b1[j] * u[j] - a1[j] * y + s1[j];
        s1[j] = b2[j] * u[j] - a2[j] * y;
        u[j] = y;
    }
}

inline void biquadLines(double* u, int32_t count, double* const* coefficients, double* const* state) noexcept
{
    biquadLines(u, count, coefficients[0], coefficients[1], coefficients[2], coefficients[3], coefficients[4],
                state[0], state[1]);
}

// One channel's lines through the low and/or high sections (a null section is
// skipped), in double between float input and output. Coefficients [b0, b1,
// b2, a1, a2][line] and state [s0, s1][line] are laid out line by line so that
// every loop runs in vector registers; built for AVX2 as well where the
// processor has it. Returns non-zero when a value was not finite.
__attribute__((target_clones("avx2", "default"))) int32_t filterLines(
    float* __restrict values, double* __restrict u, int32_t count, double* const* low, double* const* lowState,
    double* const* high, double* const* highState) noexcept
{
    for (int32_t j = 0; j < count; ++j)
        u[j] = static_cast<double>(values[j]) + kDenormalGuard;
    if (low != nullptr)
        biquadLines(u, count, low, lowState);
    if (high != nullptr)
        biquadLines(u, count, high, highState);
    int32_t nonFinite = 0;
    for (int32_t j = 0; j < count; ++j)
        values[j] = narrowed(u[j], nonFinite);
    return nonFinite;
}
} // namespace

DecayFilterBank::DecayFilterBank()
    : poles{Complex(0.0, 2.356194490192345).exp(), Complex(0.0, 3.9269908169872414).exp()}
{
    crossfadeCoefficient = crossfadeCoefficientFor(sampleRate);
    bypassFadeOutCoefficient = crossfadeCoefficient;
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
    deleteArray1D(lineScratch);
    deleteArray1D(bypassScratch);
    deleteArray4D(hiState, kSetCount, previousNumChannels, kStateSize);
    deleteArray4D(loState, kSetCount, previousNumChannels, kStateSize);
    deleteArray3D(hiBiquad, kSetCount, kBiquadSize);
    deleteArray3D(loBiquad, kSetCount, kBiquadSize);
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
    crossfadeScratch = newArray1D<float>(numLines);
    lineScratch = newArray1D<double>(numLines);
    bypassScratch = newArray1D<float>(numLines);
    hiDenominator = newArray3D<double>(kSetCount, numLines, kStageSize);
    hiNumerator = newArray3D<double>(kSetCount, numLines, kStageSize);
    hiInverse = newArray3D<double>(kSetCount, numLines, kInverseSize);
    hiBiquad = newArray3D<double>(kSetCount, kBiquadSize, numLines);
    loDenominator = newArray3D<double>(kSetCount, numLines, kStageSize);
    loNumerator = newArray3D<double>(kSetCount, numLines, kStageSize);
    loInverse = newArray3D<double>(kSetCount, numLines, kInverseSize);
    loBiquad = newArray3D<double>(kSetCount, kBiquadSize, numLines);
    hiState = newArray4D<double>(kSetCount, numChannels, kStateSize, numLines);
    loState = newArray4D<double>(kSetCount, numChannels, kStateSize, numLines);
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
    if (!on && activePath == &DecayFilterBank::processBypassed)
        clearTargetState();
    activePath = &DecayFilterBank::processBypassFade;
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
    runPath = &DecayFilterBank::processCurrent;
    activePath = freezeBypass ? &DecayFilterBank::processBypassed : &DecayFilterBank::processCurrent;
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
    runPath = &DecayFilterBank::processCrossfade;
    crossfadeWeight = 1.0f;
    if (bypassFadeRunning == 0 && freezeBypass == 0)
        activePath = &DecayFilterBank::processCrossfade;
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
    if (loState == nullptr || hiState == nullptr)
        return;
    for (int32_t c = 0; c < numChannels; ++c)
        clearState(targetSet, c);
}

void DecayFilterBank::clearState(int32_t set, int32_t channel) noexcept
{
    for (int32_t k = 0; k < kStateSize; ++k)
    {
        std::fill_n(loState[set][channel][k], numLines, 0.0);
        std::fill_n(hiState[set][channel][k], numLines, 0.0);
    }
}

DecayFilterBank::VariantRoutine DecayFilterBank::selectVariant() const noexcept
{
    const bool low = loRate < 1.0f;
    const bool high = hiRate < 1.0f;
    if (low && high)
        return &DecayFilterBank::processLowHigh;
    if (high)
        return &DecayFilterBank::processHigh;
    if (low)
        return &DecayFilterBank::processLow;
    return &DecayFilterBank::processNone;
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
                activePath = &DecayFilterBank::processBypassed;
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
            runPath = &DecayFilterBank::processCurrent;
            if (bypassFadeRunning == 0 && freezeBypass == 0)
                activePath = &DecayFilterBank::processCurrent;
        }
    }
}

void DecayFilterBank::process(float* lineOutputs, int32_t channel) noexcept
{
    if (static_cast<uint32_t>(channel) >= static_cast<uint32_t>(numChannels))
        return;
    (this->*activePath)(lineOutputs, channel);
}

void DecayFilterBank::processCurrent(float* lineOutputs, int32_t channel) noexcept
{
    (this->*currentVariant)(currentSet, lineOutputs, channel);
}

void DecayFilterBank::processCrossfade(float* lineOutputs, int32_t channel) noexcept
{
    std::copy(lineOutputs, lineOutputs + numLines, crossfadeScratch);
    (this->*currentVariant)(currentSet, lineOutputs, channel);
    (this->*targetVariant)(targetSet, crossfadeScratch, channel);
    const float w = crossfadeWeight;
    for (int32_t j = 0; j < numLines; ++j)
        lineOutputs[j] = (1.0f - w) * crossfadeScratch[j] + w * lineOutputs[j];
}

void DecayFilterBank::processBypassFade(float* lineOutputs, int32_t channel) noexcept
{
    std::copy(lineOutputs, lineOutputs + numLines, bypassScratch);
    (this->*runPath)(lineOutputs, channel);
    const float m = bypassMix;
    for (int32_t j = 0; j < numLines; ++j)
        lineOutputs[j] = (1.0f - m) * bypassScratch[j] + m * lineOutputs[j];
}

void DecayFilterBank::processBypassed(float*, int32_t) noexcept {}

template <bool RunLow, bool RunHigh>
void DecayFilterBank::runSections(int32_t set, float* lineOutputs, int32_t channel) noexcept
{
    const int32_t nonFinite =
        filterLines(lineOutputs, lineScratch, numLines, RunLow ? loBiquad[set] : nullptr,
                    RunLow ? loState[set][channel] : nullptr, RunHigh ? hiBiquad[set] : nullptr,
                    RunHigh ? hiState[set][channel] : nullptr);
    // A state that is no longer finite would silence the line for good: start it afresh.
    if (nonFinite != 0)
        clearState(set, channel);
}

void DecayFilterBank::processHigh(int32_t set, float* lineOutputs, int32_t channel) noexcept
{
    runSections<false, true>(set, lineOutputs, channel);
}

void DecayFilterBank::processLow(int32_t set, float* lineOutputs, int32_t channel) noexcept
{
    runSections<true, false>(set, lineOutputs, channel);
}

void DecayFilterBank::processLowHigh(int32_t set, float* lineOutputs, int32_t channel) noexcept
{
    runSections<true, true>(set, lineOutputs, channel);
}

void DecayFilterBank::processNone(int32_t, float*, int32_t) noexcept {}

// ---- read-only views ----

double DecayFilterBank::shelfGain(Band band, int32_t set) const noexcept
{
    if (set < 0 || set >= kSetCount)
        return 0.0;
    return band == Band::Low ? loShelfGain[set] : hiShelfGain[set];
}

bool DecayFilterBank::section(Band band, int32_t set, int32_t line, SectionDesign& out) const noexcept
{
    if (set < 0 || set >= kSetCount || line < 0 || line >= numLines || loBiquad == nullptr)
        return false;
    const bool low = band == Band::Low;
    const double* numerator = (low ? loNumerator : hiNumerator)[set][line];
    const double* denominator = (low ? loDenominator : hiDenominator)[set][line];
    const double* inverse = (low ? loInverse : hiInverse)[set][line];
    double* const* biquad = (low ? loBiquad : hiBiquad)[set];
    std::copy(numerator, numerator + kStageSize, out.numerator);
    std::copy(denominator, denominator + kStageSize, out.denominator);
    std::copy(inverse, inverse + kInverseSize, out.inverse);
    for (int32_t k = 0; k < kBiquadSize; ++k)
        out.biquad[k] = biquad[k][line];
    return true;
}

bool DecayFilterBank::hasSubnormalState() const noexcept
{
    if (loState == nullptr || hiState == nullptr)
        return false;
    for (int32_t s = 0; s < kSetCount; ++s)
        for (int32_t c = 0; c < numChannels; ++c)
            for (int32_t k = 0; k < kStateSize; ++k)
                for (int32_t j = 0; j < numLines; ++j)
                    if (std::fpclassify(loState[s][c][k][j]) == FP_SUBNORMAL ||
                        std::fpclassify(hiState[s][c][k][j]) == FP_SUBNORMAL)
                        return true;
    return false;
}
