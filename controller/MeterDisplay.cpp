/*
 * Turns four block peaks into eight display values. Each peak is scaled once and feeds both a fast
 * meter and a slow one.
 */
#include "controller/MeterDisplay.h"

#include <cmath>

namespace MyCompanyName {

float meterLevel(float peak) { return 0.25f * std::log10(peak + 1e-25f) + 0.75f; }

void stepMeters(MeterLevels& meters, const std::array<float, 4>& peaks, float elapsedSeconds) {
    std::array<float, 4> levels;
    for (int i = 0; i < 4; ++i) levels[i] = meterLevel(peaks[i]);
    // A NaN, negative or infinite time means no fall at all, so this step can only rise.
    if (!(elapsedSeconds >= 0.0f) || std::isinf(elapsedSeconds)) elapsedSeconds = 0.0f;
    const float falls[2] = {elapsedSeconds * kFastFallPerSecond, elapsedSeconds * kSlowFallPerSecond};
    for (int m = 0; m < kMeterCount; ++m) {
        // m / 4 picks the rate (meters 0..3 fast, 4..7 slow). m % 4 gives both meters the same
        // peak.
        float v = meters[m] - falls[m / 4];
        const float level = levels[m % 4];
        if (level > v) v = level;
        if (v > 1.0f)
            v = 1.0f;
        else if (!(v >= 0.0f))
            v = 0.0f;
        meters[m] = v;
    }
}

} // namespace MyCompanyName
