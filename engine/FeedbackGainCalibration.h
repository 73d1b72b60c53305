#pragma once

// Calibration of the feedback gain: finds, by bisection, the gain with which
// the reverb of a unit impulse peaks at the target level (-60 dB for the gain
// table) in a window around the decay time. Offline only (the gain table's
// generator and its check); nothing calls it during processing.

#include <cstdint>

// The room under calibration: a one-channel, 16-line reverb at a grid point.
struct CalibrationRoom
{
    float sampleRate = 44100.0f;
    int32_t layoutSeed = 0;
    int32_t angleSeed = 0;
    float speakers = 0.0f;
    float headphones = 0.0f;
    float decayTimeS = 1.0f;
    float roomSizeM = 8.0f;
    float wetness = 0.0f;
};

// Level of the largest output sample in the window of half the room size's
// travel time either side of the decay time, for a unit impulse into a fresh
// reverb running with the feedback gain g.
float measureWindowPeak(const CalibrationRoom& room, float gain);

// Bisection on the (negative) feedback gain, at most 50 halvings, until that
// peak lies within 0.1 dB of the target level; returns the last gain tried.
float calibrateFeedbackGain(const CalibrationRoom& room, float targetDb);
