#pragma once
// The eight meters: peak levels shown on a 20 dB-per-quarter scale, rising at once and
// falling by the elapsed time (fast meters cross the scale in 3 s, slow ones in 16 s).
#include <array>

namespace MyCompanyName {

inline constexpr int kMeterCount = 8;
inline constexpr float kMeterStartLevel = 1e-15f;
inline constexpr float kFastFallPerSecond = 0.33333334f;
inline constexpr float kSlowFallPerSecond = 0.0625f;

// 0.25 x log10(p + 1e-25) + 0.75: 0 at -60 dB, 0.75 at 0 dB, 1 at +20 dB (not clamped).
float meterLevel(float peak);

// Order: fast input L/R, fast output L/R, slow input L/R, slow output L/R (ids 46..53).
using MeterLevels = std::array<float, kMeterCount>;

// One block's step: every meter falls by its rate times elapsedSeconds and rises to a
// higher level at once; results stay inside 0..1, a NaN never wins.
void stepMeters(MeterLevels& meters, const std::array<float, 4>& peaks, float elapsedSeconds);

} // namespace MyCompanyName
