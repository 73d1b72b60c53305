/*
 * Builds RoomModel instances in one fixed configuration and flattens their per-channel arrays so
 * tests can compare them. makeRoom applies a RoomSettings through the setters in a fixed order and
 * returns the model without calling update(), so the caller decides when the layout is computed.
 * allTaps and allLoops read the arrays channel by channel, and energyCentre weights the taps by
 * injected energy.
 */
#pragma once

// A room model set up the way the engine sets it up before its first block.

#include "engine/RoomModel.h"

#include <algorithm>
#include <memory>
#include <vector>

struct RoomSettings
{
    int32_t channels = 2;
    int32_t lines = 16;
    float sampleRate = 48000.0f;
    float sizeM = 8.0f;
    float wetness = 0.15f;
    float decayS = 1.0f;
    float dryWet = 0.5f;
    // Passed as both the layout seed and the angle seed.
    int32_t shape = 172;
    float speakers = 1.0f;
    float headphones = 1.0f;
};

// The model comes back un-updated; setTempo(100) is always applied and is not part of
// RoomSettings.
inline std::unique_ptr<RoomModel> makeRoom(const RoomSettings& s = {})
{
    auto room = std::make_unique<RoomModel>();
    room->setSampleRate(s.sampleRate);
    room->setChannelCount(s.channels);
    room->setLineCount(s.lines);
    room->setSizeAndWetness(s.sizeM, s.wetness);
    room->setDecayTime(s.decayS);
    room->setDryWet(s.dryWet);
    room->setShapeSeeds(s.shape, s.shape);
    room->setStereoSpread(s.speakers, s.headphones);
    room->setTempo(100.0f);
    return room;
}

inline std::vector<int32_t> allTaps(const RoomModel& room)
{
    std::vector<int32_t> taps;
    for (int32_t c = 0; c < room.channelCount; ++c)
        taps.insert(taps.end(), room.inputTaps[c], room.inputTaps[c] + room.lineCount);
    return taps;
}

inline std::vector<int32_t> allLoops(const RoomModel& room)
{
    std::vector<int32_t> loops;
    for (int32_t c = 0; c < room.channelCount; ++c)
        loops.insert(loops.end(), room.loopLengths[c], room.loopLengths[c] + room.lineCount);
    return loops;
}

// Energy-weighted mean input tap, in samples.
inline double energyCentre(const RoomModel& room)
{
    double energy = 0.0;
    double weighted = 0.0;
    for (int32_t c = 0; c < room.channelCount; ++c)
        for (int32_t i = 0; i < room.lineCount; ++i)
        {
            const double g = room.injectionGains[c][i];
            const double g2 = g * g;
            energy += g2;
            weighted += g2 * room.inputTaps[c][i];
        }
    return weighted / energy;
}
