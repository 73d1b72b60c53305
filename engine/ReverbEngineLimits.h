#pragma once

// Ranges and floors of the engine: what every setter clamps to, what the rings
// are sized for, and the levels that keep the loop finite and denormal-free.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine_limits {

constexpr float kFloor = 1e-25f;         // levels that must stay non-zero
constexpr float kCeilingLevel = 1e25f;   // start of a minimum search over peaks
constexpr float kInputCeiling = 1000.0f; // +60 dBFS: louder input samples are clipped here
constexpr float kGainSnapFloor = 1e-6f;  // absolute snap of the feedback ramp (-120 dB)
constexpr float kMaxLoopEnergy = 1e20f;  // loop energy ceiling (Add More keeps adding)
constexpr float kShortestRampLoopMs = 75.0f;

constexpr float kMinSampleRate = 8000.0f;
constexpr float kMaxSampleRate = 384000.0f;
constexpr float kDefaultSampleRate = 44100.0f;

constexpr float kMinTempo = 20.0f;   // beats per minute
constexpr float kMaxTempo = 999.0f;

struct Range
{
    float min;
    float max;
    float fallback;  // the parameter's default, taken for a non-finite value

    float operator()(float value) const
    {
        return std::isfinite(value) ? std::clamp(value, min, max) : fallback;
    }
};

constexpr Range kOutputGainDb{-40.0f, 40.0f, 0.0f};
constexpr Range kLoDecayRate{0.0f, 1.0f, 1.0f};
constexpr Range kHiDecayRate{0.0f, 1.0f, 0.3f};
constexpr Range kLoDecayFreq{20.0f, 20000.0f, 100.0f};
constexpr Range kHiDecayFreq{20.0f, 20000.0f, 150.0f};
// Decay time and room size reach down to the gain table's first keys, which
// the calibration runs at (the parameters stop at 0.125 s and 1.5 m).
constexpr Range kDecayTime{0.1f, 32.0f, 1.0f};
constexpr Range kRoomSize{1.4142135f, 25.0f, 8.0f};
constexpr Range kWetness{0.0f, 1.0f, 0.15f};
constexpr Range kStereoSpread{0.0f, 2.0f, 1.0f};
constexpr Range kDryWet{0.0f, 1.0f, 0.5f};
constexpr Range kPredelayMs{0.0f, 1500.0f, 0.0f};
constexpr Range kFlutterMs{0.0f, 2000.0f, 0.0f};
constexpr Range kFlutterPersist{0.0f, 1.0f, 0.5f};
constexpr Range kNoteIndex{0.0f, 32.0f, 0.0f};
constexpr Range kFlutterRateHz{0.5f, 20.0f, 0.5f};

// Room numbers step beyond 999 through Next Room; seeds stay where the room
// model's arithmetic on them cannot overflow.
constexpr int32_t kMaxRoomSeed = 1 << 24;

}  // namespace engine_limits
