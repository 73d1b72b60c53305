#include "engine/ReverbEngine.h"

#include "engine/MultiLevelArray.h"
#include "engine/ReverbEngineLimits.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define HALLMERE_HAS_SSE 1
#endif

namespace {

// Flushes denormals to zero for the duration of a block and restores the
// caller's mode afterwards: the floors keep the loop away from them, this
// also covers filter states decaying on silence and denormal input samples.
class DenormalGuard
{
public:
    DenormalGuard() noexcept
    {
#ifdef HALLMERE_HAS_SSE
        saved = _mm_getcsr();
        _mm_setcsr(saved | kFlushToZero | kDenormalsAreZero);
#endif
    }
    ~DenormalGuard()
    {
#ifdef HALLMERE_HAS_SSE
        _mm_setcsr(saved);
#endif
    }
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
#ifdef HALLMERE_HAS_SSE
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned saved = 0;
#endif
};

// A hostile input sample (NaN, infinite or absurdly loud) enters as 0 or at
// the ceiling, so nothing non-finite reaches the lines or the output.
inline float sanitizeInput(float x) noexcept
{
    if (std::fabs(x) <= engine_limits::kInputCeiling)
        return x;
    if (std::isnan(x))
        return 0.0f;
    return std::copysign(engine_limits::kInputCeiling, x);
}

// Publishes a pair of levels: per channel for two channels, else min and max.
void publishPair(float* peaks, int32_t count, float& left, float& right) noexcept
{
    if (count == 2)
    {
        left = peaks[0];
        right = peaks[1];
    }
    else
    {
        left = engine_limits::kCeilingLevel;
        right = 0.0f;
        for (int32_t j = 0; j < count; ++j)
        {
            if (peaks[j] < left)
                left = peaks[j];
            if (peaks[j] > right)
                right = peaks[j];
        }
    }
    for (int32_t j = 0; j < count; ++j)
        peaks[j] = engine_limits::kFloor;
}

using Matrix = float[ReverbEngine::kMaxLines][ReverbEngine::kMaxLines];

// Eight lines at a time in the compiler's vector types: one register with AVX,
// two without. Loads and stores go through memcpy, so rows need no alignment.
constexpr int32_t kLanes = 8;
using FloatLanes = float __attribute__((vector_size(kLanes * sizeof(float))));
// Four lanes, one register everywhere: selects between eight-lane vectors
// without AVX would be taken apart lane by lane.
constexpr int32_t kQuad = 4;
using FloatQuad = float __attribute__((vector_size(kQuad * sizeof(float))));
using IntQuad = int32_t __attribute__((vector_size(kQuad * sizeof(int32_t))));

// (Vectors pass by reference: by value their calling convention would depend
// on the instruction set.)
template <typename Lanes, typename T>
inline void loadLanes(Lanes& v, const T* from) noexcept
{
    std::memcpy(&v, from, sizeof(v));
}

template <typename Lanes>
inline void storeLanes(float* to, const Lanes& v) noexcept
{
    std::memcpy(to, &v, sizeof(v));
}

// fb = gain x (floor + lineOut x M): the line outputs as a row vector times the
// feedback matrix; returns the energy of fb over the lines in use. All 16
// columns are computed; beyond the line count the matrix is zero and nothing
// reads the result. Every column sums in the same order in every build (AVX
// brings no fused multiply-add), so the result does not depend on the
// processor.
inline float matrixProduct(const Matrix& matrix, const float* __restrict lineOut, int32_t lines,
                           float gain, float* __restrict fb) noexcept
{
    static_assert(ReverbEngine::kMaxLines == 2 * kLanes);
    FloatLanes low = {};
    FloatLanes high = {};
    low += engine_limits::kFloor;
    high += engine_limits::kFloor;
    for (int32_t row = 0; row < lines; ++row)
    {
        const float v = lineOut[row];
        FloatLanes m0;
        FloatLanes m1;
        loadLanes(m0, matrix[row]);
        loadLanes(m1, matrix[row] + kLanes);
        low += v * m0;
        high += v * m1;
    }
    storeLanes(fb, gain * low);
    storeLanes(fb + kLanes, gain * high);
    // Four partial sums over columns i, i+4, i+8, i+12, added pairwise.
    float e[4];
    for (int32_t i = 0; i < 4; ++i)
    {
        e[i] = fb[i] * fb[i] + fb[i + 4] * fb[i + 4];
        if (lines > 8)
            e[i] = e[i] + (fb[i + 8] * fb[i + 8] + fb[i + 12] * fb[i + 12]);
    }
    return (e[0] + e[1]) + (e[2] + e[3]);
}

float matrixProductDefault(const Matrix& matrix, const float* lineOut, int32_t lines, float gain,
                           float* fb) noexcept
{
    return matrixProduct(matrix, lineOut, lines, gain, fb);
}

#if defined(__x86_64__)
// The same, eight columns per instruction where the processor has AVX.
__attribute__((target("avx"))) float matrixProductAvx(const Matrix& matrix, const float* lineOut,
                                                      int32_t lines, float gain, float* fb) noexcept
{
    return matrixProduct(matrix, lineOut, lines, gain, fb);
}
#endif

}  // namespace

ReverbEngine::MatrixProduct ReverbEngine::selectMatrixProduct() noexcept
{
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx"))
        return &matrixProductAvx;
#endif
    return &matrixProductDefault;
}

ReverbEngine::ReverbEngine()
    : perSample(&ReverbEngine::processReverb), feedThroughMatrix(selectMatrixProduct())
{
    filterBank16.setNumLines(16);
    filterBank8.setNumLines(8);
}

ReverbEngine::~ReverbEngine()
{
    deleteArray2D(feedbackVectors, capacityOutputs);
    deleteArray2D(lineOutputs, capacityOutputs);
    deleteArray2D(channelInputs, capacityOutputs);
    deleteArray1D(inputPeaks);
    deleteArray1D(outputPeaks);
}

// ---- allocation ----

void ReverbEngine::ensureCapacity()
{
    // Stereo is always ready: a host that never sets the bus arrangement still
    // sends stereo blocks, and their counts then arrive inside a block.
    const int32_t wantOutputs = std::clamp(numOutputs, kReadyChannels, kMaxChannels);
    const int32_t wantInputs = std::clamp(numInputs, kReadyChannels, kMaxChannels);
    const int32_t wantDelay = roomMaxDelaySamples(sampleRate);

    if (wantInputs > capacityInputs)
    {
        renewArray1D(inputPeaks, wantInputs);
        capacityInputs = wantInputs;
    }
    activeInputs = std::min(numInputs, capacityInputs);

    const bool moreChannels = wantOutputs > capacityOutputs;
    const bool longerRings = tapNetwork.maxDelay() < wantDelay;
    if (!moreChannels && !longerRings)
        return;
    const int32_t channels = std::max(wantOutputs, capacityOutputs);
    if (moreChannels)
    {
        renewArray2D(feedbackVectors, capacityOutputs, channels, (kMaxSubBlock + 1) * kMaxLines);
        renewArray2D(lineOutputs, capacityOutputs, channels, kMaxSubBlock * kMaxLines);
        renewArray2D(channelInputs, capacityOutputs, channels, kMaxSubBlock);
        renewArray1D(outputPeaks, channels);
        capacityOutputs = channels;
        // The filter banks keep state for every allocated channel; the engine
        // only ever runs the active ones. The room sizes its arrays for the
        // most channels it was ever given: give it them all once.
        forEachFilterBank([channels](DecayFilterBank& bank) { bank.setNumChannels(channels); });
        roomModel.setChannelCount(channels);
    }
    tapNetwork.allocate(channels, wantDelay);
    tapNetwork.setNumLines(lineCount);
    activeOutputs = -1;  // force the shape to be applied again
    applyOutputShape();
}

void ReverbEngine::applyOutputShape() noexcept
{
    const int32_t active = std::min(numOutputs, capacityOutputs);
    if (active == activeOutputs)
        return;
    activeOutputs = active;
    clearLoopBuffers();
    for (int32_t k = 0; k < capacityOutputs; ++k)
        outputPeaks[k] = 0.0f;
    tapNetwork.setNumChannels(active);
    roomModel.setChannelCount(active);
    decayFilters->reset();
}

void ReverbEngine::clearLoopBuffers() noexcept
{
    loopEnergy = engine_limits::kFloor;
    for (int32_t k = 0; k < capacityOutputs; ++k)
    {
        std::fill_n(feedbackVectors[k], (kMaxSubBlock + 1) * kMaxLines, 0.0f);
        std::fill_n(lineOutputs[k], kMaxSubBlock * kMaxLines, 0.0f);
    }
}

// Inside a sub-block this also silences the rest of its line outputs and
// drops what it has written into the rings.
void ReverbEngine::clearLoop() noexcept
{
    clearLoopBuffers();
    tapNetwork.clear();
    decayFilters->reset();
}

// ---- room ----

void ReverbEngine::updateRoom() noexcept
{
    if ((roomModel.dirty & 0x80) == 0)
        return;
    roomModel.update();
    // Without channels or lines the room computes nothing: hand nothing on.
    if ((roomModel.dirty & 0x80) != 0 || activeOutputs <= 0 || lineCount <= 0)
        return;

    float gain = roomModel.feedbackGain;
    gain = std::isfinite(gain) ? std::clamp(gain, -1.0f, 0.0f) : 0.0f;
    targetFeedbackGain = gain;
    forEachFilterBank([gain](DecayFilterBank& bank) { bank.setFeedbackGain(gain); });
    tapNetwork.loadTapSet(roomModel.inputTaps, roomModel.loopLengths, roomModel.injectionGains,
                          roomModel.dryGain, roomModel.wetGain);
    if (roomInForceAtOnce)
        tapNetwork.reset();

    float loopMs = roomModel.meanLoopMs;
    if (!(loopMs >= engine_limits::kShortestRampLoopMs))  // also catches NaN
        loopMs = engine_limits::kShortestRampLoopMs;
    rampCoefficient = std::pow(0.6666667f, 999.99994f / (loopMs * sampleRate));
    forEachFilterBank([this](DecayFilterBank& bank)
                      { bank.setBypassFadeOutCoefficient(rampCoefficient); });
}

// ---- block ----

// The bypass fade's step on the way down, shared by the step and by the look
// ahead that ends a sub-block where the path changes.
float ReverbEngine::bypassGainFallingStep() const noexcept
{
    const float c = fadeCoefficient;
    return c * bypassGain - (1.0f - c) * engine_limits::kFloor;
}

// Bypass fade, output gain and input gain: nothing here depends on the audio,
// so a whole sub-block's values are stepped before it runs.
void ReverbEngine::stepGainRamps() noexcept
{
    const float c = fadeCoefficient;
    const float s = rampCoefficient;
    const float t = snapThreshold;

    if (bypassFadeState < 0)
    {
        bypassGain = bypassGainFallingStep();
        if (bypassGain < t)
        {
            selectPerSample();
            bypassFadeState = 1;
        }
    }
    else if (bypassFadeState > 0)
    {
        bypassGain = c * bypassGain + (1.0f - c);
        if (bypassGain >= 1.0f - t)
        {
            bypassGain = 1.0f;
            bypassFadeState = 0;
        }
    }

    if (outputGain != outputGainTarget)
    {
        outputGain = (1.0f - c) * outputGainTarget + c * outputGain;
        if (std::fabs(1.0f - outputGain / outputGainTarget) < t)
            outputGain = outputGainTarget;
    }

    if (inputRampState < 0)
    {
        inputGain = s * inputGain;
        if (inputGain < t)
            inputGain = 0.0f;
    }
    else if (inputRampState > 0)
    {
        inputGain = s * inputGain + (1.0f - s);
        if (inputGain > 1.0f - t)
        {
            inputGain = 1.0f;
            inputRampState = 0;
        }
    }
}

// Per sample: it follows the wet level, which the freeze tracking of the
// previous sample moved.
void ReverbEngine::stepFeedbackRamp() noexcept
{
    const float c = fadeCoefficient;
    const float s = rampCoefficient;
    const float t = snapThreshold;

    if (feedbackRampState < 0)
    {
        if (feedbackGain != -1.0f)
        {
            feedbackGain = s * feedbackGain - (1.0f - s);
            if (feedbackGain < t - 1.0f)
                feedbackGain = -1.0f;
        }
    }
    else
    {
        const float k = wetLevelGain < 1.0f ? s : c;
        if (k != c || feedbackGain != targetFeedbackGain)
        {
            feedbackGain = (1.0f - k) * targetFeedbackGain + k * feedbackGain;
            // Relative snap, with an absolute one for a target of 0 (8 lines),
            // which would otherwise creep toward it through denormals.
            const float distance = std::fabs(targetFeedbackGain - feedbackGain);
            if (distance < t * std::fabs(targetFeedbackGain) ||
                distance < engine_limits::kGainSnapFloor)
                feedbackGain = targetFeedbackGain;
        }
    }
}

int32_t ReverbEngine::planSubBlock(int32_t maxCount) noexcept
{
    int32_t limit = maxCount;
    int32_t j = 0;
    for (; j < limit; ++j)
    {
        const bool reverbPath = perSample == &ReverbEngine::processReverb;
        // Path and tap-set changes start a sub-block, so they land on the same
        // sample as they would one sample at a time.
        if (j > 0 && ((bypassFadeState < 0 && bypassGainFallingStep() < snapThreshold) ||
                      (reverbPath && tapNetwork.setsChangeAtNextStep())))
            break;
        stepGainRamps();
        subInputGain[j] = inputGain;
        subPostGain[j] = outputGain * bypassGain;
        subBypassGain[j] = bypassGain;
        if (perSample != &ReverbEngine::processReverb)
            continue;
        subCrossfade[j] = tapNetwork.stepCrossfade();
        subDryGain[j] = tapNetwork.dryGain;
        if (j == 0)
            limit = std::min(limit, tapNetwork.longestSpan());
    }
    return j;
}

void ReverbEngine::process(const float* const* in, float* const* out, int32_t numSamples) noexcept
{
    DenormalGuard denormalGuard;
    updateRoom();
    numSamples = std::max(numSamples, 0);
    // Buffers missing for the channels that are set: nothing to read or write.
    if ((in == nullptr && numInputs > 0) || (out == nullptr && numOutputs > 0))
        numSamples = 0;

    // Input peaks before any output is written (in-place buffers), output
    // peaks after the block.
    for (int32_t j = 0; j < activeInputs; ++j)
    {
        float peak = inputPeaks[j];
        for (int32_t i = 0; i < numSamples; ++i)
        {
            const float level = std::min(std::fabs(in[j][i]), engine_limits::kInputCeiling);
            peak = std::max(peak, level);  // a NaN leaves the peak alone
        }
        inputPeaks[j] = peak;
    }

    const int32_t outputs = activeOutputs;
    for (int32_t start = 0; start < numSamples;)
    {
        const int32_t count = planSubBlock(std::min(numSamples - start, subBlockLimit));
        (this->*perSample)(in, out, start, count);
        start += count;
    }
    if (numSamples > 0)
        roomInForceAtOnce = false;

    for (int32_t j = 0; j < outputs; ++j)
    {
        float peak = outputPeaks[j];
        for (int32_t i = 0; i < numSamples; ++i)
            peak = std::max(peak, std::fabs(out[j][i]));
        outputPeaks[j] = peak;
    }

    // Outputs beyond the allocation stay silent; cleared last, after every
    // input sample has been read, so in-place buffers are safe.
    for (int32_t k = outputs; k < numOutputs; ++k)
        if (out != nullptr && out[k] != nullptr)
            std::fill_n(out[k], numSamples, 0.0f);

    updateMeters(numSamples);
}

void ReverbEngine::processBypassed(const float* const* in, float* const* out, int32_t start,
                                   int32_t count) noexcept
{
    for (int32_t j = 0; j < count; ++j)
    {
        stepFeedbackRamp();
        const int32_t i = start + j;
        for (int32_t k = 0; k < activeOutputs; ++k)
            out[k][i] = k < numInputs ? sanitizeInput(in[k][i]) * subBypassGain[j] : 0.0f;
    }
}

// Cross-channel rotation of every line that is not a multiple of 3, over
// the sub-block's rows: the channel takes the next channel's value, the last
// channel channel 0's (two channels swap).
void ReverbEngine::rotateLines(int32_t count) noexcept
{
    const int32_t last = activeOutputs - 1;
    if (last == 1)
    {
        float* __restrict a = lineOutputs[0];
        float* __restrict b = lineOutputs[1];
        for (int32_t j = 0; j < count; ++j, a += kMaxLines, b += kMaxLines)
        {
            for (int32_t l = 0; l < kMaxLines; ++l)
            {
                const float x = a[l];
                const float y = b[l];
                a[l] = rotates[l] != 0 ? y : x;
                b[l] = rotates[l] != 0 ? x : y;
            }
        }
        return;
    }
    for (int32_t j = 0; j < count; ++j)
    {
        for (int32_t l = 1; l < lineCount; ++l)
        {
            if (rotates[l] == 0)
                continue;
            const size_t at = static_cast<size_t>(j * kMaxLines + l);
            const float first = lineOutputs[0][at];
            for (int32_t k = 0; k < last; ++k)
                lineOutputs[k][at] = lineOutputs[k + 1][at];
            lineOutputs[last][at] = first;
        }
    }
}

// The rings are read and written once for the whole sub-block; everything
// between runs per sample in the order of a single sample's path.
void ReverbEngine::processReverb(const float* const* in, float* const* out, int32_t start,
                                 int32_t count) noexcept
{
    const int32_t channels = activeOutputs;
    const int32_t lines = lineCount;

    // Fewer inputs than outputs repeat cyclically; surplus inputs are ignored.
    int32_t source = 0;
    for (int32_t k = 0; k < channels; ++k)
    {
        float* x = channelInputs[k];
        for (int32_t j = 0; j < count; ++j)
            x[j] = numInputs > 0 ? sanitizeInput(in[source][start + j]) : 0.0f;
        if (++source >= numInputs)
            source = 0;
    }

    tapNetwork.prepareSpan(count);
    tapNetwork.prefetchWrites(2 * kMaxSubBlock);
    for (int32_t k = 0; k < channels; ++k)
    {
        float injected[kMaxSubBlock];
        for (int32_t j = 0; j < count; ++j)
            injected[j] = channelInputs[k][j] * subInputGain[j];
        tapNetwork.writeFeedback(k, feedbackVectors[k], kMaxLines, 0, 1, subCrossfade);
        tapNetwork.writeInputs(k, injected, subCrossfade, count);
        tapNetwork.readLines(k, lineOutputs[k], kMaxLines, count);
    }

    // The filters and the rotation do not depend on the loop gains, which
    // the freeze tracking steers sample by sample: they run first.
    for (int32_t j = 0; j < count; ++j)
    {
        decayFilters->tick();
        for (int32_t k = 0; k < channels; ++k)
            decayFilters->process(lineOutputs[k] + static_cast<size_t>(j) * kMaxLines, k);
    }
    if (channels > 1)
        rotateLines(count);

    for (int32_t j = 0; j < count; ++j)
    {
        const size_t row = static_cast<size_t>(j) * kMaxLines;
        stepFeedbackRamp();
        trackFreezeLevels();
        const float loopGain = feedbackLevelGain * feedbackGain;
        const float dry = subDryGain[j];
        const float post = subPostGain[j];
        float energy = engine_limits::kFloor;
        for (int32_t k = 0; k < channels; ++k)
        {
            const float* lo = lineOutputs[k] + row;
            float wetSum = 0.0f;
            for (int32_t l = 0; l < lines; ++l)
                wetSum += lo[l];
            energy += feedThroughMatrix(feedbackMatrix, lo, lines, loopGain,
                                        feedbackVectors[k] + row + kMaxLines);
            out[k][start + j] = (channelInputs[k][j] * dry + wetSum * wetLevelGain) * post;
        }
        loopEnergy = energy;
    }

    // The vectors of all but the last sample go in at the following ticks;
    // the last one waits for the next sub-block's first tick.
    for (int32_t k = 0; k < channels; ++k)
    {
        float* vectors = feedbackVectors[k];
        if (count > 1)
            tapNetwork.writeFeedback(k, vectors + kMaxLines, kMaxLines, 1, count - 1, subCrossfade);
        std::copy_n(vectors + static_cast<size_t>(count) * kMaxLines, kMaxLines, vectors);
    }
    tapNetwork.advance(count);
}

void ReverbEngine::updateMeters(int32_t numSamples) noexcept
{
    meterCounter += numSamples;
    elapsedSeconds += static_cast<float>(numSamples) / sampleRate;
    if (meterCounter <= meterPeriod)
        return;
    meterCounter = 0;
    meterReady = 1;
    publishPair(inputPeaks, activeInputs, inputLevelL, inputLevelR);
    publishPair(outputPeaks, activeOutputs, outputLevelL, outputLevelR);
    if (bypass)
        inputLevelL = inputLevelR = outputLevelL = outputLevelR = 0.0f;
}

void ReverbEngine::limitSubBlock(int32_t samples) noexcept
{
    subBlockLimit = std::clamp(samples, 1, kMaxSubBlock);
}

void ReverbEngine::selectPerSample() noexcept
{
    perSample = bypass ? &ReverbEngine::processBypassed : &ReverbEngine::processReverb;
}

void ReverbEngine::reset()
{
    ensureCapacity();
    updateRoom();
    decayFilters->reset();
    selectPerSample();
    bypassFadeState = 0;
    bypassGain = 1.0f;
    tapNetwork.reset();
    if (freezeMode == 0)
    {
        feedbackRampState = 0;
        inputRampState = 0;
        feedbackGain = targetFeedbackGain;
        inputGain = 1.0f;
    }
    else
    {
        feedbackGain = -1.0f;
        if (freezeMode != 1)
            inputGain = 1.0f;
    }
    outputGain = outputGainTarget;
    roomInForceAtOnce = true;
}
