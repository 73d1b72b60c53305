/*
 * Looks up the feedback gain of a 16-line reverb in a stored table over three key axes: decay
 * time, room size and wetness. Wetness and then room size are interpolated at each of the two
 * bracketing decay keys, and the two results are interpolated linearly in decay time. Beyond the
 * last decay key, the gain at that key is raised to a power instead. The keys must stay ascending
 * and distinct, because bracket relies on their order and the fractions divide by their
 * differences.
 */
#include "engine/FeedbackGainTable.h"

#include <cmath>

const std::array<float, kGainDecayKeys> kGainDecayTimesS = {
    0.1f,      0.146896f, 0.2157844f, 0.31697869f, 0.46562901f, 0.68399042f, 1.0047547f, 1.4759444f,
    2.1681035f, 3.1848576f, 4.6784286f, 6.8724251f, 10.09532f,   14.829618f,  21.784117f, 31.999998f,
};

const std::array<float, kGainSizeKeys> kGainRoomSizesM = {
    1.4142135f, 3.0989125f, 4.7836118f, 6.4683108f, 8.1530094f, 9.8377085f, 11.522408f, 13.207107f,
    14.891806f, 16.576506f, 18.261204f, 19.945904f, 21.630602f, 23.315302f, 25.0f,
};

const std::array<float, kGainWetnessKeys> kGainWetnesses = {
    0.0f,       0.071428597f, 0.1428571f, 0.2142857f,  0.2857143f,  0.3571429f,  0.4285714f, 0.5f,
    0.5714286f, 0.64285707f,  0.71428567f, 0.78571433f, 0.85714293f, 0.9285714f, 1.0f,
};

namespace
{
constexpr float kLastDecayKeyS = 31.999998f;
constexpr float kLowestGain = -0.999999f;

// First interval [key[i], key[i + 1]] whose upper key is at or above value;
// the last interval when none is (so values beyond either end extrapolate).
template <size_t N>
int32_t bracket(const std::array<float, N>& keys, float value)
{
    // The loop stops before the last interval, which is the fallback. For example, decay 0.2 s
    // passes 0.146896, stops at 0.2157844 and gives interval 1. A value below keys[0] gets
    // interval 0 and a negative fraction.
    for (int32_t i = 0; i + 1 < static_cast<int32_t>(N) - 1; ++i)
        if (value <= keys[static_cast<size_t>(i + 1)])
            return i;
    return static_cast<int32_t>(N) - 2;
}

template <size_t N>
float key(const std::array<float, N>& keys, int32_t n)
{
    return keys[static_cast<size_t>(n)];
}
} // namespace

float lookupFeedbackGain(int32_t lineCount, float roomSizeM, float wetness, float decayTimeS)
{
    // Only a 16-line table exists, so any other line count gets 0.
    if (lineCount != 16)
        return 0.0f;
    const float* table = kFeedbackGainTable16.data();
    const auto& T = kGainDecayTimesS;
    const auto& Z = kGainRoomSizesM;
    const auto& W = kGainWetnesses;

    const int32_t i0 = bracket(T, decayTimeS);
    const int32_t j0 = bracket(Z, roomSizeM);
    const int32_t k0 = bracket(W, wetness);
    const int32_t i1 = i0 + 1;
    const int32_t j1 = j0 + 1;
    const int32_t k1 = k0 + 1;

    const float fw = (wetness - key(W, k0)) / (key(W, k1) - key(W, k0));
    const float fs = (roomSizeM - key(Z, j0)) / (key(Z, j1) - key(Z, j0));

    float a[2];
    for (int32_t n = 0; n < 2; ++n)
    {
        const int32_t i = n == 0 ? i0 : i1;
        float v[2];
        for (int32_t m = 0; m < 2; ++m)
        {
            const int32_t j = m == 0 ? j0 : j1;
            const float g0 = table[gainTableIndex(i, j, k0)];
            const float g1 = table[gainTableIndex(i, j, k1)];
            v[m] = (g1 - g0) * fw + g0;
        }
        a[n] = (v[1] - v[0]) * fs + v[0];
    }

    const float r = 1.0f / (key(T, i1) - key(T, i0));
    float g;
    // Beyond 31.999998 s, i0 is 14 and atLastKey is the gain at the last key. Its magnitude is
    // raised to 32/decay, which moves it toward 1: at 64 s the exponent is about 0.5, so 0.81
    // becomes 0.9.
    if (decayTimeS > kLastDecayKeyS)
    {
        const float atLastKey = (kLastDecayKeyS - key(T, i0)) * r * (a[1] - a[0]) + a[0];
        g = -std::pow(std::fabs(atLastKey), kLastDecayKeyS / decayTimeS);
    }
    else
    {
        g = (decayTimeS - key(T, i0)) * r * (a[1] - a[0]) + a[0];
    }
    // Linear extrapolation outside the keys can pass -1; the gain is then held just inside it.
    if (g < -1.0f)
        g = kLowestGain;
    return g;
}
