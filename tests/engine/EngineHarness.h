/*
 * Builds a ReverbEngine with fixed settings through makeEngine, fills non-interleaved Buffers with
 * seeded uniform noise, and feeds them to the engine's process call in blocks; isCleanSample and
 * rms then judge the result. Buffers owns one vector per channel and keeps a matching array of raw
 * pointers into them for the engine's pointer-of-pointers interface.
 */
#pragma once

// Drives a ReverbEngine the way the processor does: sample rate, channel
// counts, every parameter at its default, reset; then blocks of audio.

#include "engine/ReverbEngine.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

struct EngineSetup
{
    float sampleRate = 48000.0f;
    int32_t inputs = 2;
    int32_t outputs = 2;
    int32_t lines = 16;
};

inline void applyDefaultParameters(ReverbEngine& engine, int32_t lines)
{
    engine.setTempo(120.0f);
    engine.setBypass(0);
    engine.setRoomShape(172, 172);
    engine.setDecayTime(1.0f);
    engine.setRoomSizeAndWetness(8.0f, 0.15f);
    engine.setDecayFrequencies(100.0f, 150.0f);
    engine.setDecayRates(1.0f, 0.3f);
    engine.setStereoSpread(1.0f, 1.0f);
    engine.setOutputGain(0.0f);
    engine.setLineCount(lines);
    engine.setPredelayTime(0.0f, 0);
    engine.setPredelayNote(0.0f);
    engine.setPredelaySync(0);
    engine.setFlutterTime(0.0f, 0);
    engine.setFlutterPersist(0.5f);
    engine.setFlutterNote(0.0f);
    engine.setFlutterSync(0);
    engine.setDryWet(0.5f);
    engine.setFreezeOptions(true, true, false, false);
    engine.setHiLoMode(0);
}

// The order is sample rate, every parameter, channel counts, then reset, with reset after every
// setting.
inline std::unique_ptr<ReverbEngine> makeEngine(const EngineSetup& setup = {})
{
    auto engine = std::make_unique<ReverbEngine>();
    engine->setSampleRate(setup.sampleRate);
    applyDefaultParameters(*engine, setup.lines);
    engine->setNumInputs(setup.inputs);
    engine->setNumOutputs(setup.outputs);
    engine->reset();
    return engine;
}

// Non-interleaved channel buffers.
struct Buffers
{
    // Each pointer addresses that channel's own storage, which stays where it is only while the
    // inner vectors are not resized.
    Buffers(int32_t channels, int32_t frames)
        : data(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames), 0.0f))
    {
        for (auto& channel : data)
            pointers.push_back(channel.data());
    }
    float* const* out() { return pointers.data(); }
    const float* const* in() const { return pointers.data(); }
    // The frame count is read from channel 0, and zero channels give 0.
    int32_t frames() const { return static_cast<int32_t>(data.empty() ? 0 : data[0].size()); }

    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
};

// One generator fills the channels in order, so channel 1 continues channel 0's sequence and the
// same seed always yields the same buffers.
inline Buffers noise(int32_t channels, int32_t frames, uint32_t seed = 1, float level = 0.5f)
{
    Buffers b(channels, frames);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-level, level);
    for (auto& channel : b.data)
        for (float& v : channel)
            v = dist(rng);
    return b;
}

// Runs `input` through the engine in blocks of `blockSize`; returns the output.
inline Buffers run(ReverbEngine& engine, const Buffers& input, int32_t outputs, int32_t blockSize)
{
    Buffers output(outputs, input.frames());
    std::vector<const float*> in(input.data.size());
    std::vector<float*> out(static_cast<size_t>(outputs));
    for (int32_t start = 0; start < input.frames(); start += blockSize)
    {
        // The last block is shorter when the length is not a multiple: 1000 frames in blocks of
        // 256 run as 256, 256, 256 and 232; blockSize must be above zero or the loop never ends.
        const int32_t n = std::min(blockSize, input.frames() - start);
        // Input and output pointers are moved on by start for each block, with the input channel
        // count taken from the buffers and the output count from outputs.
        for (size_t c = 0; c < in.size(); ++c)
            in[c] = input.data[c].data() + start;
        for (size_t c = 0; c < out.size(); ++c)
            out[c] = output.data[c].data() + start;
        engine.process(in.data(), out.data(), n);
    }
    return output;
}

inline bool isCleanSample(float v)
{
    // Accepts zero or a finite value at least the smallest normal float, so nonzero subnormals
    // fail just as infinities and NaN do.
    return std::isfinite(v) && (v == 0.0f || std::fabs(v) >= 1.17549435e-38f);
}

inline double rms(const std::vector<float>& v, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(v[i]) * static_cast<double>(v[i]);
    // Mean square over from up to but not including to; an empty range divides by 1 and yields 0.
    return std::sqrt(sum / static_cast<double>(std::max<size_t>(to - from, 1)));
}
