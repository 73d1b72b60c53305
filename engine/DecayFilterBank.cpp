#include "engine/DecayFilterBank.h"

#include <algorithm>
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
constexpr double kFlushBelow = 1e-30;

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

// Transposed direct form II.
inline double runBiquad(const double* c, double* s, double u) noexcept
{
    const double y = c[0] * u + s[0];
    s[0] = c[1] * u - c[3] * y + s[1];
    s[1] = c[2] * u - c[4] * y;
    return y;
}

inline float narrowed(double y) noexcept
{
    return std::fabs(y) < kFlushBelow ? 0.0f : static_cast<float>(y);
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
    deleteArray1D(bypassScratch);
    deleteArray4D(hiState, kSetCount, previousNumChannels, previousNumLines);
    deleteArray4D(loState, kSetCount, previousNumChannels, previousNumLines);
    for (double**** stage : {&hiDenominator, &hiNumerator, &hiInverse, &hiBiquad, &loDenominator,
                             &loNumerator, &loInverse, &loBiquad})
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
    count = std::clamp(count, 0, kMaxChannels);
    if (count == numChannels)
        return;
    previousNumChannels = numChannels;
    previousNumLines = numLines;
    numChannels = count;
    reallocate();
    reset();
}

void DecayFilterBank::setNumLines(int32_t count)
{
    count = std::clamp(count, 0, kMaxLines);
    if (count == numLines)
        return;
    previousNumChannels = numChannels;
    previousNumLines = numLines;
    numLines = count;
    reallocate();
    reset();
}

void DecayFilterBank::reallocate()
{
    freeArrays();
    crossfadeScratch = newArray1D<float>(numLines);
    bypassScratch = newArray1D<float>(numLines);
    hiDenominator = newArray3D<double>(kSetCount, numLines, kStageSize);
    hiNumerator = newArray3D<double>(kSetCount, numLines, kStageSize);
    hiInverse = newArray3D<double>(kSetCount, numLines, kInverseSize);
    hiBiquad = newArray3D<double>(kSetCount, numLines, kBiquadSize);
    loDenominator = newArray3D<double>(kSetCount, numLines, kStageSize);
    loNumerator = newArray3D<double>(kSetCount, numLines, kStageSize);
    loInverse = newArray3D<double>(kSetCount, numLines, kInverseSize);
    loBiquad = newArray3D<double>(kSetCount, numLines, kBiquadSize);
    hiState = newArray4D<double>(kSetCount, numChannels, numLines, kStateSize);
    loState = newArray4D<double>(kSetCount, numChannels, numLines, kStateSize);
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
    if (!on)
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
        for (int32_t j = 0; j < numLines; ++j)
            for (int32_t k = 0; k < kStateSize; ++k)
            {
                loState[targetSet][c][j][k] = 0.0;
                hiState[targetSet][c][j][k] = 0.0;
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
    double* const* lowCoefficients = loBiquad[set];
    double* const* highCoefficients = hiBiquad[set];
    double* const* lowState = loState[set][channel];
    double* const* highState = hiState[set][channel];
    for (int32_t j = 0; j < numLines; ++j)
    {
        double u = static_cast<double>(lineOutputs[j]) + kDenormalGuard;
        if constexpr (RunLow)
            u = runBiquad(lowCoefficients[j], lowState[j], u);
        if constexpr (RunHigh)
            u = runBiquad(highCoefficients[j], highState[j], u);
        lineOutputs[j] = narrowed(u);
    }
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
    const double* biquad = (low ? loBiquad : hiBiquad)[set][line];
    std::copy(numerator, numerator + kStageSize, out.numerator);
    std::copy(denominator, denominator + kStageSize, out.denominator);
    std::copy(inverse, inverse + kInverseSize, out.inverse);
    std::copy(biquad, biquad + kBiquadSize, out.biquad);
    return true;
}

bool DecayFilterBank::hasSubnormalState() const noexcept
{
    if (loState == nullptr || hiState == nullptr)
        return false;
    for (int32_t s = 0; s < kSetCount; ++s)
        for (int32_t c = 0; c < numChannels; ++c)
            for (int32_t j = 0; j < numLines; ++j)
                for (int32_t k = 0; k < kStateSize; ++k)
                    if (std::fpclassify(loState[s][c][j][k]) == FP_SUBNORMAL ||
                        std::fpclassify(hiState[s][c][j][k]) == FP_SUBNORMAL)
                        return true;
    return false;
}
