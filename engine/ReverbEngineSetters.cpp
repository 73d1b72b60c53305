/*
 * Sanitizes plain-unit parameters and hands them to the parts: room settings go to the room model,
 * decay settings to both filter banks, and rate and line count to every part. Non-finite values
 * take the parameter's default and others are clamped, through the Range objects of the limits
 * header. setSampleRate is set-up only, because it ends in ensureCapacity. setLineCount swaps the
 * matrix, the rotation pattern and the filter bank in use, then clears the loop.
 */
#include "engine/ReverbEngine.h"
#include "engine/ReverbEngineLimits.h"
#include "engine/ReverbEngineMatrices.h"

#include <algorithm>
#include <cmath>

namespace lim = engine_limits;

void ReverbEngine::setSampleRate(float hz)
{
    // Non-finite rates fall back to 44100 Hz; the rest are clamped to 8000 to 384000 Hz.
    const float rate = std::isfinite(hz) ? std::clamp(hz, lim::kMinSampleRate, lim::kMaxSampleRate)
                                         : lim::kDefaultSampleRate;
    // An unchanged rate returns here, so nothing is resized and the tap set still fades on the
    // next room update.
    if (rate == sampleRate)
        return;
    sampleRate = rate;
    forEachFilterBank([rate](DecayFilterBank& bank) { bank.setSampleRate(rate); });
    roomModel.setSampleRate(rate);
    snapThreshold = 0.001f;
    // This is the per-sample factor that reaches 0.001 (-60 dB) after rate * 0.05 samples. For
    // example, 48000 Hz gives 2400 samples, or 50 ms.
    fadeCoefficient = std::pow(0.001f, 19.999998f / rate);  // 60 dB in 50 ms
    tapNetwork.setSampleRate(rate);
    // For example, 48000 * 0.016666668 truncates to 800 samples between meter publications.
    meterPeriod = static_cast<int32_t>(rate * 0.016666668f);  // about 60 publications a second
    roomInForceAtOnce = true;
    ensureCapacity();
}

void ReverbEngine::setNumInputs(int32_t count) noexcept
{
    count = std::max(count, 0);
    if (count == numInputs)
        return;
    numInputs = count;
    // Inputs beyond the allocated slots get no peak; every allocated slot is zeroed so old peaks
    // do not linger.
    activeInputs = std::min(numInputs, capacityInputs);
    std::fill_n(inputPeaks, capacityInputs, 0.0f);
}

void ReverbEngine::setNumOutputs(int32_t count) noexcept
{
    count = std::max(count, 0);
    if (count == numOutputs)
        return;
    numOutputs = count;
    applyOutputShape();
}

void ReverbEngine::setLineCount(int32_t count) noexcept
{
    // For example, 10 gives 8 lines, while 12 or 100 give 16; any negative count gives 8.
    const int32_t lines = count < 12 ? 8 : 16;
    if (lines == lineCount)
        return;
    lineCount = lines;

    // The whole matrix is zeroed first, so with 8 lines the unused rows and columns hold 0.
    for (auto& row : feedbackMatrix)
        std::fill_n(row, kMaxLines, 0.0f);
    for (int32_t k = 0; k < lines; ++k)
        for (int32_t j = 0; j < lines; ++j)
            feedbackMatrix[k][j] = lines == 8 ? kFeedbackMatrix8[k][j] : kFeedbackMatrix16[k][j];

    for (int32_t l = 0; l < kMaxLines; ++l)
        rotates[l] = l < lines && l % 3 != 0 ? 1 : 0;

    // The loop buffers are cleared afterwards because their vectors were laid out for the old line
    // count.
    decayFilters = lines == 8 ? &filterBank8 : &filterBank16;
    decayFilters->reset();
    tapNetwork.setNumLines(lines);
    roomModel.setLineCount(lines);
    clearLoopBuffers();
}

void ReverbEngine::setBypass(int32_t flag) noexcept
{
    const bool on = flag != 0;
    if (on == bypass)
        return;
    // Each change restarts the switching fade; a repeat of the current state returns above and
    // leaves a running fade alone.
    bypassFadeState = -1;
    bypass = on;
}

void ReverbEngine::setOutputGain(float dB) noexcept
{
    // This sets only the target, 10^(dB/20); for example, -6 dB gives about 0.501. The clamp keeps
    // it between 0.01 and 100.
    outputGainTarget = std::pow(10.0f, lim::kOutputGainDb(dB) * 0.05f);
}

void ReverbEngine::setDecayRates(float lo, float hi) noexcept
{
    const float loRate = lim::kLoDecayRate(lo);
    const float hiRate = lim::kHiDecayRate(hi);
    // Both banks get every decay setting, so a later line-count switch keeps them.
    forEachFilterBank([=](DecayFilterBank& bank) { bank.setRates(loRate, hiRate); });
}

void ReverbEngine::setDecayFrequencies(float loHz, float hiHz) noexcept
{
    const float lo = lim::kLoDecayFreq(loHz);
    const float hi = lim::kHiDecayFreq(hiHz);
    forEachFilterBank([=](DecayFilterBank& bank) { bank.setFrequencies(lo, hi); });
}

void ReverbEngine::setHiLoMode(int32_t mode) noexcept
{
    const int32_t spreadMode = std::clamp(mode, 0, 1);
    forEachFilterBank([=](DecayFilterBank& bank) { bank.setSpreadMode(spreadMode); });
}

void ReverbEngine::setDecayTime(float seconds) noexcept
{
    roomModel.setDecayTime(lim::kDecayTime(seconds));
}

void ReverbEngine::setRoomSizeAndWetness(float metres, float wetness) noexcept
{
    roomModel.setSizeAndWetness(lim::kRoomSize(metres), lim::kWetness(wetness));
}

void ReverbEngine::setRoomShape(int32_t layoutSeed, int32_t angleSeed) noexcept
{
    roomModel.setShapeSeeds(std::clamp(layoutSeed, 0, lim::kMaxRoomSeed),
                            std::clamp(angleSeed, 0, lim::kMaxRoomSeed));
}

void ReverbEngine::setStereoSpread(float speakers, float headphones) noexcept
{
    roomModel.setStereoSpread(lim::kStereoSpread(speakers), lim::kStereoSpread(headphones));
}

void ReverbEngine::setDryWet(float mix) noexcept
{
    roomModel.setDryWet(lim::kDryWet(mix));
}

void ReverbEngine::setPredelayTime(float ms, int32_t on) noexcept
{
    roomModel.setPredelayTime(lim::kPredelayMs(ms), on != 0);
}

void ReverbEngine::setPredelayNote(float index) noexcept
{
    roomModel.setPredelayNote(lim::kNoteIndex(index));
}

void ReverbEngine::setPredelaySync(int32_t on) noexcept
{
    roomModel.setPredelaySync(on != 0);
}

void ReverbEngine::setFlutterTime(float ms, int32_t on) noexcept
{
    roomModel.setFlutterTime(lim::kFlutterMs(ms), on != 0);
}

void ReverbEngine::setFlutterPersist(float persist) noexcept
{
    roomModel.setFlutterPersist(lim::kFlutterPersist(persist));
}

void ReverbEngine::setFlutterNote(float index) noexcept
{
    roomModel.setFlutterNote(lim::kNoteIndex(index));
}

void ReverbEngine::setFlutterSync(int32_t on) noexcept
{
    roomModel.setFlutterSync(on != 0);
}

void ReverbEngine::setFlutterFrequency(float hz, int32_t on) noexcept
{
    // The rate becomes a period of 1000 / hz ms, so 4 Hz gives 250 ms. The 0.5 to 20 Hz range maps
    // to 2000 to 50 ms; when off, 0 ms is passed.
    setFlutterTime(on != 0 ? 1000.0f / lim::kFlutterRateHz(hz) : 0.0f, on);
}

void ReverbEngine::setTempo(float bpm) noexcept
{
    // NaN fails the isfinite check, so it keeps the last tempo, as does any tempo outside 20 to
    // 999 bpm.
    if (std::isfinite(bpm) && bpm >= lim::kMinTempo && bpm <= lim::kMaxTempo)
        roomModel.setTempo(bpm);
}
