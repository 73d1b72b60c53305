#pragma once

// The engine both engine benchmarks run: stereo, both shelving sections on,
// a 2 s decay in an 8 m room.

#include "engine/ReverbEngine.h"

#include <cstdint>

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
