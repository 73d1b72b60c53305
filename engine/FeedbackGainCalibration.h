#pragma once

// Calibration of the feedback gain: finds, by bisection, the gain with which
// the reverb of a unit impulse peaks at the target level (-60 dB for the gain
// table) in a window around the decay time. Offline only (the gain table's
// generator and its check); nothing calls it during processing.

#include <array>
#include <cstdint>

// The room under calibration: a one-channel, 16-line reverb at a grid point.
// The defaults are the settings the stored table was generated with: a room
// model in its initial state (shape seeds 0, both stereo spreads 0) at
// 44.1 kHz, with both decay shelves off. Of the settings tried these come
// nearest to the reference gains.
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

// ---- anchoring to the reference gains ----
//
// The reference gains are known at 27 grid points: decay keys 0, 6 and 15,
// size keys 0, 7 and 14, wetness keys 0, 7 and 14. A calibration under other
// room settings lands near them but not on them, so the stored table is the
// calibration plus a smooth correction: the differences at those points,
// interpolated linearly (in key index) in between. The table then meets the
// reference gains exactly and keeps the calibrated shape elsewhere.

inline constexpr int32_t kAnchorCount = 27;
inline constexpr std::array<int32_t, 3> kAnchorDecayKeys = {0, 6, 15};
inline constexpr std::array<int32_t, 3> kAnchorSizeKeys = {0, 7, 14};
inline constexpr std::array<int32_t, 3> kAnchorWetnessKeys = {0, 7, 14};

// Anchor n is (decay kAnchorDecayKeys[n / 9], size kAnchorSizeKeys[n / 3 % 3],
// wetness kAnchorWetnessKeys[n % 3]).
extern const std::array<float, kAnchorCount> kReferenceFeedbackGains;

// The calibration's own gains at the anchors, stored with the generated table
// (which holds the reference gains there instead).
extern const std::array<float, kAnchorCount> kCalibratedAnchorGains;

// -1 unless (i, j, k) is an anchor point.
int32_t anchorIndex(int32_t i, int32_t j, int32_t k);

// The calibrated gain at (i, j, k) moved by the interpolated correction, and
// rounded to the 7 significant digits the table is written with.
float anchoredGain(float calibrated, int32_t i, int32_t j, int32_t k,
                   const std::array<float, kAnchorCount>& calibratedAtAnchors);

// Makes the gain's magnitude grow with the decay time along every row of the
// table (flat table index), as a longer decay needs: an entry that does not
// exceed its shorter neighbour becomes the nearest 7-digit value beyond it. The calibration's peak measure is not monotonic where one early
// reflection decides it (the shortest decays in large rooms) and the anchoring
// can tip near-equal neighbours. Returns how many entries it moved.
int32_t makeGainGrowWithDecay(float* table);

// The 7 significant digits the table is written with.
float toSevenDigits(float value);

// Distance between two gains of the same sign in units in the last place.
int32_t ulpDistance(float a, float b);
