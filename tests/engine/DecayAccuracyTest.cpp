// Decay Time is the time in which the reverb of a unit impulse falls to -60 dB,
// judged by the peak output in a window of half the room size (in sound travel
// time) either side of that time. With both decay-rate shelves off the engine
// must meet it across decay times, room sizes, wetness, room shapes and sample
// rates. The Schroeder T30 is printed beside each figure for information.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ReverbEngine.h"
#include "tests/engine/EngineHarness.h"

namespace
{
constexpr double kTargetDb = -60.0;
constexpr double kToleranceDb = 8.0;
constexpr double kMeanToleranceDb = 3.0;
constexpr double kHalfRoomSecondsPerMetre = 1.457726e-3; // half the room size at 343 m/s
constexpr int32_t kBlock = 256;

struct DecayCase
{
    float sampleRate;
    float decaySeconds;
    float roomMetres;
    float wetness;
    int32_t shapeSeed;
};

struct DecayFigures
{
    double peakDb;     // peak in the window around the decay time
    double t30Seconds; // Schroeder: twice the time from -5 dB to -35 dB of the energy decay
};

DecayFigures measure(const DecayCase& c)
{
    ReverbEngine engine;
    engine.setSampleRate(c.sampleRate);
    applyDefaultParameters(engine, 16);
    engine.setNumInputs(1);
    engine.setNumOutputs(1);
    engine.setDecayTime(c.decaySeconds);
    engine.setRoomSizeAndWetness(c.roomMetres, c.wetness);
    engine.setRoomShape(c.shapeSeed, c.shapeSeed);
    engine.setDryWet(0.5f);
    engine.setDecayRates(1.0f, 1.0f);
    engine.reset();

    const double sr = c.sampleRate;
    const double decay = c.decaySeconds;
    const double h = sr * static_cast<double>(c.roomMetres) * kHalfRoomSecondsPerMetre;
    const auto start = static_cast<int64_t>(std::lround(sr * decay - h));
    const auto end = static_cast<int64_t>(std::lround(sr * decay + h));
    // The window ends near -60 dB: room enough for the energy decay to fall 35 dB.
    const int64_t length = end + kBlock;

    std::vector<float> response;
    response.reserve(static_cast<size_t>(length));
    Buffers in(1, kBlock);
    Buffers out(1, kBlock);
    for (int64_t n = 0; n < length; n += kBlock)
    {
        std::fill(in.data[0].begin(), in.data[0].end(), 0.0f);
        if (n == 0)
            in.data[0][0] = 1.0f;
        engine.process(in.in(), out.out(), kBlock);
        response.insert(response.end(), out.data[0].begin(), out.data[0].end());
    }

    float peak = 0.0f;
    for (int64_t j = start + 1; j < end; ++j)
        peak = std::max(peak, std::fabs(response[static_cast<size_t>(j)]));

    // Energy decay curve of the reverb (the dry impulse at 0 left out).
    std::vector<double> energy(response.size() + 1, 0.0);
    for (size_t j = response.size(); j-- > 1;)
        energy[j] = energy[j + 1] + static_cast<double>(response[j]) * static_cast<double>(response[j]);
    const double total = energy[1];
    auto timeAtDb = [&](double dB) {
        const double level = total * std::pow(10.0, dB / 10.0);
        size_t j = 1;
        while (j < response.size() && energy[j] > level)
            ++j;
        return static_cast<double>(j) / sr;
    };
    const double t30 = 2.0 * (timeAtDb(-35.0) - timeAtDb(-5.0));
    return {20.0 * std::log10(std::max(static_cast<double>(peak), 1e-30)), t30};
}

// A coarse grid keeps the test quick; DECAY_ACCURACY_FULL=1 in the environment
// runs every size with every wetness.
std::vector<DecayCase> grid()
{
    struct Room
    {
        float metres;
        float wetness;
    };
    const bool full = std::getenv("DECAY_ACCURACY_FULL") != nullptr;
    std::vector<Room> rooms;
    if (full)
    {
        for (float size : {1.5f, 3.0f, 8.0f, 14.0f, 20.0f, 25.0f})
            for (float wetness : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
                rooms.push_back({size, wetness});
    }
    else
    {
        rooms = {{3.0f, 0.0f}, {3.0f, 1.0f}, {8.0f, 0.5f}, {20.0f, 0.0f}, {20.0f, 1.0f}};
    }
    const std::vector<float> decays =
        full ? std::vector<float>{0.125f, 0.3f, 1.0f, 3.0f, 8.0f} : std::vector<float>{0.3f, 1.0f, 3.0f};
    std::vector<DecayCase> cases;
    int32_t shape = 0;
    for (float sampleRate : {44100.0f, 48000.0f, 96000.0f})
        for (float decay : decays)
            for (const Room& room : rooms)
                cases.push_back({sampleRate, decay, room.metres, room.wetness, (shape++ % 2 == 0) ? 172 : 37});
    return cases;
}

// The gain table is calibrated with one room shape; other shapes and short decays
// in large rooms (few reflections in the window) scatter the peak by several dB,
// so each point has a wide margin while the mean distance must stay small.
TEST(DecayAccuracy, PeakAroundTheDecayTimeIsNearMinus60Db)
{
    std::printf("%8s %7s %6s %5s %5s %9s %8s\n", "rate", "decay", "size", "wet", "shape", "peak dB", "T30 s");
    double worst = 0.0;
    double distanceSum = 0.0;
    const std::vector<DecayCase> cases = grid();
    for (const DecayCase& c : cases)
    {
        const DecayFigures f = measure(c);
        std::printf("%8.0f %7.2f %6.1f %5.2f %5d %9.2f %8.3f\n", static_cast<double>(c.sampleRate),
                    static_cast<double>(c.decaySeconds), static_cast<double>(c.roomMetres),
                    static_cast<double>(c.wetness), c.shapeSeed, f.peakDb, f.t30Seconds);
        worst = std::max(worst, std::fabs(f.peakDb - kTargetDb));
        distanceSum += std::fabs(f.peakDb - kTargetDb);
        EXPECT_NEAR(f.peakDb, kTargetDb, kToleranceDb)
            << c.sampleRate << " Hz, decay " << c.decaySeconds << " s, size " << c.roomMetres << " m, wetness "
            << c.wetness << ", shape " << c.shapeSeed;
    }
    const double meanDistance = distanceSum / static_cast<double>(cases.size());
    std::printf("distance from %.0f dB: largest %.2f dB, mean %.2f dB\n", kTargetDb, worst, meanDistance);
    EXPECT_LT(meanDistance, kMeanToleranceDb);
}
} // namespace
