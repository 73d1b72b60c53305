#pragma once

// What both engine benchmarks run: the engine (stereo, both shelving
// sections on, a 2 s decay in an 8 m room) and blocks of stereo noise.

#include "engine/ReverbEngine.h"

#include <cstdint>
#include <random>
#include <vector>

inline void configureBenchEngine(ReverbEngine& engine, float rate, int32_t lines)
{
    engine.setSampleRate(rate);
    engine.setTempo(120.0f);
    engine.setRoomShape(172, 172);
    engine.setDecayTime(2.0f);
    engine.setRoomSizeAndWetness(8.0f, 0.15f);
    engine.setDecayFrequencies(100.0f, 3000.0f);
    engine.setDecayRates(0.5f, 0.3f);  // both shelving sections on
    engine.setStereoSpread(1.0f, 1.0f);
    engine.setOutputGain(0.0f);
    engine.setLineCount(lines);
    engine.setFlutterPersist(0.5f);
    engine.setDryWet(0.5f);
    engine.setFreezeOptions(true, false, false, false);
    engine.setHiLoMode(0);
    engine.setNumInputs(2);
    engine.setNumOutputs(2);
    engine.reset();
}

// One block's stereo buffers, the input filled with seeded noise.
struct StereoNoiseBlock
{
    explicit StereoNoiseBlock(int32_t frames)
        : inL(static_cast<size_t>(frames)), inR(inL.size()), outL(inL.size()), outR(inL.size())
    {
    }

    void fill(float level)
    {
        for (size_t i = 0; i < inL.size(); ++i)
        {
            inL[i] = level * dist(rng);
            inR[i] = level * dist(rng);
        }
    }

    std::vector<float> inL, inR, outL, outR;
    const float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    std::mt19937 rng{7};
    std::uniform_real_distribution<float> dist{-0.5f, 0.5f};
};
