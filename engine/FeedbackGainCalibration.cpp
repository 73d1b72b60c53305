#include "engine/FeedbackGainCalibration.h"

#include "engine/ReverbEngine.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int32_t kMaxHalvings = 50;
constexpr float kHalfRoomSecondsPerMetre = 1.457726e-3f; // half of 1/343 s per metre
constexpr int32_t kBlockSize = 4096;

struct Window
{
    int32_t start; // the peak is taken over samples after this one
    int32_t end;   // up to, not including, this one
};

Window windowFor(const CalibrationRoom& room)
{
    const float h = room.sampleRate * room.roomSizeM * kHalfRoomSecondsPerMetre;
    const float centre = room.sampleRate * room.decayTimeS;
    return {static_cast<int32_t>(std::round(centre - h)), static_cast<int32_t>(std::round(centre + h))};
}

// A fresh engine for every run: nothing of an earlier run's tail survives.
std::unique_ptr<ReverbEngine> makeEngine(const CalibrationRoom& room, float gain)
{
    auto engine = std::make_unique<ReverbEngine>();
    engine->setSampleRate(room.sampleRate);
    engine->setNumInputs(1);
    engine->setNumOutputs(1);
    engine->setLineCount(16);
    engine->setDecayRates(1.0f, 1.0f); // both shelves off
    engine->setOutputGain(0.0f);
    engine->setBypass(0);
    engine->setDryWet(0.5f);
    engine->setRoomShape(room.layoutSeed, room.angleSeed);
    engine->setStereoSpread(room.speakers, room.headphones);
    // Straight to the room model: the grid starts below the parameters' minima.
    engine->room().setSizeAndWetness(room.roomSizeM, room.wetness);
    engine->room().setDecayTime(room.decayTimeS);
    engine->room().calibrationGain = gain;
    engine->reset(); // installs the room without crossfade, ramps at their ends
    return engine;
}
} // namespace

float measureWindowPeak(const CalibrationRoom& room, float gain)
{
    const Window window = windowFor(room);
    auto engine = makeEngine(room, gain);
    std::vector<float> input(kBlockSize, 0.0f);
    std::vector<float> output(kBlockSize, 0.0f);
    const float* in[1] = {input.data()};
    float* out[1] = {output.data()};
    input[0] = 1.0f;
    float peak = 0.0f;
    for (int32_t done = 0; done < window.end; done += kBlockSize)
    {
        const int32_t n = std::min(kBlockSize, window.end - done);
        engine->process(in, out, n);
        input[0] = 0.0f;
        for (int32_t j = std::max(0, window.start + 1 - done); j < n; ++j)
            peak = std::max(peak, std::fabs(output[static_cast<size_t>(j)]));
    }
    return peak;
}

float calibrateFeedbackGain(const CalibrationRoom& room, float targetDb)
{
    const float target = std::pow(10.0f, targetDb * 0.05f);
    const float lower = std::pow(10.0f, (targetDb - 0.1f) * 0.05f);
    const float upper = std::pow(10.0f, targetDb * 0.05f + 0.005f);
    float lo = 0.0f;
    float hi = 1.0f;
    float gain = 0.0f;
    for (int32_t halving = 0; halving < kMaxHalvings; ++halving)
    {
        gain = lo * -0.5f - hi * 0.5f;
        const float peak = measureWindowPeak(room, gain);
        if (lower < peak && peak < upper)
            break;
        if (peak > target)
            hi = -gain;
        else
            lo = -gain;
    }
    return gain;
}
