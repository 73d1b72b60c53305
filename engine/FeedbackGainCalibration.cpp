/*
 * Finds the feedback gain at which a reverb's impulse response peaks at a chosen level around its
 * decay time, and fits calibrated gains to reference gains at anchor points. measureWindowPeak and
 * calibrateFeedbackGain build a one-in, one-out engine for the room, empty it before every run,
 * feed one impulse and take the peak inside a window centred on the decay time. Calibration
 * bisects the gain between 0 and -1. anchoredGain shifts a calibrated gain by the interpolated
 * difference between reference and calibrated values at the anchors. makeGainGrowWithDecay then
 * makes gain magnitudes rise with decay, with every value kept at seven significant digits.
 */
#include "engine/FeedbackGainCalibration.h"

#include "engine/FeedbackGainTable.h"
#include "engine/ReverbEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

// Reference gain per anchor, stored at (decay position * 3 + size position) * 3 + wetness position
// among the anchor keys, as anchorAt computes it.
const std::array<float, kAnchorCount> kReferenceFeedbackGains = {
    -0.7158203f, -0.6738892f, -0.65271f,   -0.3007812f, -0.0884705f, -0.065155f,  -0.1419678f, -0.0065765f, -0.0038795f,
    -0.9649048f, -0.9594727f, -0.9565811f, -0.9213867f, -0.7617188f, -0.7210693f, -0.9588623f, -0.5949707f, -0.5373535f,
    -0.9988601f, -0.9986942f, -0.9985902f, -0.9973564f, -0.9909058f, -0.9891491f, -0.999054f,  -0.9842186f, -0.9810257f,
};

namespace
{
constexpr int32_t kMaxHalvings = 50;
constexpr float kHalfRoomSecondsPerMetre = 1.457726e-3f; // half of 1/343 s per metre
constexpr int32_t kBlockSize = 4096;

struct Window
{
    int32_t start; // the peak is taken over samples after this one
    int32_t end;   // up to, not including, this one
};

Window windowFor(const CalibrationRoom& room)
{
    // h, in samples, is half the time sound takes to cross the room. For example, 48000 Hz, 10 m
    // and a 1 s decay give h of about 699.7, a centre of 48000 and a window from 47300 to 48700.
    const float h = room.sampleRate * room.roomSizeM * kHalfRoomSecondsPerMetre;
    const float centre = room.sampleRate * room.decayTimeS;
    return {static_cast<int32_t>(std::round(centre - h)), static_cast<int32_t>(std::round(centre + h))};
}

std::unique_ptr<ReverbEngine> makeEngine(const CalibrationRoom& room)
{
    auto engine = std::make_unique<ReverbEngine>();
    engine->setSampleRate(room.sampleRate);
    engine->setNumInputs(1);
    engine->setNumOutputs(1);
    engine->setLineCount(16);
    engine->setDecayRates(1.0f, 1.0f); // both shelves off
    engine->setOutputGain(0.0f);
    engine->setBypass(0);
    engine->setDryWet(0.5f);
    engine->setRoomShape(room.layoutSeed, room.angleSeed);
    engine->setStereoSpread(room.speakers, room.headphones);
    // Straight to the room model: the grid starts below the parameters' minima.
    engine->room().setSizeAndWetness(room.roomSizeM, room.wetness);
    engine->room().setDecayTime(room.decayTimeS);
    return engine;
}

// Empties the loop (a line-count change clears every ring and feedback value),
// installs the room with the gain g, without crossfade and with every ramp at
// its end: each run starts as a fresh reverb would.
void prepareRun(ReverbEngine& engine, float gain)
{
    engine.setLineCount(8);
    engine.setLineCount(16);
    engine.room().calibrationGain = gain;
    engine.reset();
}

// Feeds a unit impulse and returns the largest output level in the window.
float runImpulse(ReverbEngine& engine, const Window& window)
{
    std::vector<float> input(kBlockSize, 0.0f);
    std::vector<float> output(kBlockSize, 0.0f);
    const float* in[1] = {input.data()};
    float* out[1] = {output.data()};
    input[0] = 1.0f;
    float peak = 0.0f;
    for (int32_t done = 0; done < window.end; done += kBlockSize)
    {
        const int32_t n = std::min(kBlockSize, window.end - done);
        engine.process(in, out, n);
        input[0] = 0.0f;
        // j counts within the block, so sample done + j is absolute, and starting at window.start
        // + 1 - done skips every sample up to and including window.start.
        for (int32_t j = std::max(0, window.start + 1 - done); j < n; ++j)
            peak = std::max(peak, std::fabs(output[static_cast<size_t>(j)]));
    }
    return peak;
}
} // namespace

float measureWindowPeak(const CalibrationRoom& room, float gain)
{
    auto engine = makeEngine(room);
    prepareRun(*engine, gain);
    return runImpulse(*engine, windowFor(room));
}

float calibrateFeedbackGain(const CalibrationRoom& room, float targetDb)
{
    // Levels as amplitudes: lower is 0.1 dB below the target and upper is 0.1 dB above it (the
    // factor 10^0.005). A run is accepted only if its peak lies strictly between them.
    const float target = std::pow(10.0f, targetDb * 0.05f);
    const float lower = std::pow(10.0f, (targetDb - 0.1f) * 0.05f);
    const float upper = std::pow(10.0f, targetDb * 0.05f + 0.005f);
    float lo = 0.0f;
    float hi = 1.0f;
    float gain = 0.0f;
    const Window window = windowFor(room);
    auto engine = makeEngine(room);
    for (int32_t halving = 0; halving < kMaxHalvings; ++halving)
    {
        // lo and hi are magnitudes, so the gain tried is -(lo + hi) / 2, always within [-1, 0];
        // the first try is -0.5.
        gain = lo * -0.5f - hi * 0.5f;
        prepareRun(*engine, gain);
        const float peak = runImpulse(*engine, window);
        if (lower < peak && peak < upper)
            break;
        // This relies on the peak growing with the gain's magnitude: a peak that is too loud
        // lowers the upper magnitude, and any other peak raises the lower one. With no hit in 50
        // halvings, the last gain tried is returned.
        if (peak > target)
            hi = -gain;
        else
            lo = -gain;
    }
    return gain;
}

namespace
{
// Position of key among the anchor keys: the lower anchor and the fraction
// of the way to the next one.
struct AnchorBracket
{
    int32_t lower;
    float fraction;
};

AnchorBracket bracketAmong(const std::array<int32_t, 3>& keys, int32_t key)
{
    // With only three keys, a key below the middle one is bracketed by the first two and any other
    // key by the last two. A key outside the range gives a fraction below 0 or above 1, which
    // extrapolates. For example, keys 1, 4, 9 and key 6 give lower 1 and fraction 0.4.
    const int32_t lower = key < keys[1] ? 0 : 1;
    const auto from = static_cast<float>(keys[static_cast<size_t>(lower)]);
    const auto to = static_cast<float>(keys[static_cast<size_t>(lower + 1)]);
    return {lower, (static_cast<float>(key) - from) / (to - from)};
}

int32_t anchorAt(int32_t a, int32_t b, int32_t c)
{
    return (a * 3 + b) * 3 + c;
}
} // namespace

int32_t anchorIndex(int32_t i, int32_t j, int32_t k)
{
    const auto position = [](const std::array<int32_t, 3>& keys, int32_t key) {
        const auto* found = std::find(keys.begin(), keys.end(), key);
        return found == keys.end() ? -1 : static_cast<int32_t>(found - keys.begin());
    };
    const int32_t a = position(kAnchorDecayKeys, i);
    const int32_t b = position(kAnchorSizeKeys, j);
    const int32_t c = position(kAnchorWetnessKeys, k);
    // Returns -1 unless all three values are exactly anchor keys.
    return a < 0 || b < 0 || c < 0 ? -1 : anchorAt(a, b, c);
}

float anchoredGain(float calibrated, int32_t i, int32_t j, int32_t k,
                   const std::array<float, kAnchorCount>& calibratedAtAnchors)
{
    const int32_t anchor = anchorIndex(i, j, k);
    if (anchor >= 0)
        return toSevenDigits(kReferenceFeedbackGains[static_cast<size_t>(anchor)]);
    const AnchorBracket di = bracketAmong(kAnchorDecayKeys, i);
    const AnchorBracket dj = bracketAmong(kAnchorSizeKeys, j);
    const AnchorBracket dk = bracketAmong(kAnchorWetnessKeys, k);
    double correction = 0.0;
    // Trilinear interpolation over the eight anchors around the point: each weight is a product of
    // fraction or 1 - fraction, and the weights sum to one. The correction added is the weighted
    // sum of reference minus calibrated at those anchors.
    for (int32_t a = 0; a < 2; ++a)
        for (int32_t b = 0; b < 2; ++b)
            for (int32_t c = 0; c < 2; ++c)
            {
                const auto n = static_cast<size_t>(anchorAt(di.lower + a, dj.lower + b, dk.lower + c));
                const double weight = (a != 0 ? di.fraction : 1.0f - di.fraction) *
                                      (b != 0 ? dj.fraction : 1.0f - dj.fraction) *
                                      (c != 0 ? dk.fraction : 1.0f - dk.fraction);
                correction += weight * (static_cast<double>(kReferenceFeedbackGains[n]) -
                                        static_cast<double>(calibratedAtAnchors[n]));
            }
    return toSevenDigits(static_cast<float>(static_cast<double>(calibrated) + correction));
}

float toSevenDigits(float value)
{
    char text[32];
    // %.7g rounds to seven significant digits and strtof reads the result back; for example,
    // -0.71582031 becomes -0.7158203.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
    return std::strtof(text, nullptr);
}

int32_t ulpDistance(float a, float b)
{
    int32_t ia = 0;
    int32_t ib = 0;
    std::memcpy(&ia, &a, sizeof a);
    std::memcpy(&ib, &b, sizeof b);
    // Compares raw bit patterns; for two floats of the same sign, this is the number of
    // representable floats between them.
    return std::abs(ia - ib);
}

int32_t makeGainGrowWithDecay(float* table)
{
    int32_t moved = 0;
    // Decay runs innermost and ascending, so an entry that has just been moved is what the next
    // entry is compared with. Magnitudes therefore strictly rise along decay for every size and
    // wetness.
    for (int32_t j = 0; j < kGainSizeKeys; ++j)
        for (int32_t k = 0; k < kGainWetnessKeys; ++k)
            for (int32_t i = 1; i < kGainDecayKeys; ++i)
            {
                const float shorter = table[gainTableIndex(i - 1, j, k)];
                float& entry = table[gainTableIndex(i, j, k)];
                if (std::fabs(entry) > std::fabs(shorter))
                    continue;
                // The nearest value of 7 significant digits beyond the shorter neighbour.
                float beyond = shorter;
                // nextafter towards -1 grows a negative gain's magnitude one float at a time,
                // until its seven-digit rounding is strictly larger in magnitude than the shorter
                // neighbour.
                do
                    beyond = std::nextafter(beyond, -1.0f);
                while (std::fabs(toSevenDigits(beyond)) <= std::fabs(shorter));
                entry = toSevenDigits(beyond);
                ++moved;
            }
    return moved;
}
