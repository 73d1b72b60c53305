// Decay Time as the gain table defines it: the reverb of a unit impulse has
// fallen to -60 dB at the decay time, judged by the peak output in a window of
// half the room size (in sound travel time) either side of it. Prints each
// figure with the Schroeder T30 estimate beside it.
//
// Disabled until the calibrated gain table replaces the provisional one (which
// misses by up to 35 dB at 3 s); run with --gtest_also_run_disabled_tests.

#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

struct DecayPoint
{
    float rate;
    float decay;
    float size;
    float wetness;
    int32_t shape;
};

struct DecayFigures
{
    double peakDb;
    double t30Seconds;
};

DecayFigures measure(const DecayPoint& p)
{
    EngineSetup setup;
    setup.sampleRate = p.rate;
    setup.inputs = 1;
    setup.outputs = 1;
    auto engine = makeEngine(setup);
    engine->setDecayRates(1.0f, 1.0f);  // both shelves off
    engine->setDryWet(0.5f);
    engine->setDecayTime(p.decay);
    engine->setRoomSizeAndWetness(p.size, p.wetness);
    engine->setRoomShape(p.shape, p.shape);
    engine->reset();

    const float h = p.rate * p.size * 1.457726e-3f;
    const auto start = static_cast<size_t>(std::lround(p.rate * p.decay - h));
    const auto end = static_cast<size_t>(std::lround(p.rate * p.decay + h));
    Buffers input(1, static_cast<int32_t>(end) + 1);
    input.data[0][0] = 1.0f;
    const Buffers out = run(*engine, input, 1, 1024);
    const std::vector<float>& y = out.data[0];

    float peak = 0.0f;
    for (size_t j = start + 1; j < end; ++j)
        peak = std::max(peak, std::fabs(y[j]));

    // Schroeder backward integration, T30 from the -5 to -35 dB span.
    std::vector<double> tail(y.size() + 1, 0.0);
    for (size_t j = y.size(); j-- > 1;)
        tail[j] = tail[j + 1] + static_cast<double>(y[j]) * static_cast<double>(y[j]);
    const double total = tail[1];
    size_t at5 = 0;
    size_t at35 = 0;
    for (size_t j = 1; j < y.size(); ++j)
    {
        const double db = 10.0 * std::log10(tail[j] / total + 1e-30);
        if (at5 == 0 && db <= -5.0)
            at5 = j;
        if (at35 == 0 && db <= -35.0)
            at35 = j;
    }
    const double t30 = at35 > at5 ? 2.0 * static_cast<double>(at35 - at5) / static_cast<double>(p.rate) : 0.0;
    return {20.0 * std::log10(static_cast<double>(peak) + 1e-30), t30};
}

TEST(DecayAccuracy, DISABLED_PeakAtTheDecayTimeIsNearMinusSixtyDecibels)
{
    const float rates[] = {44100.0f, 48000.0f, 96000.0f};
    const float decays[] = {0.3f, 1.0f, 3.0f};
    const float sizes[] = {3.0f, 8.0f, 20.0f};
    const float wetnesses[] = {0.0f, 0.5f, 1.0f};
    const int32_t shapes[] = {0, 172, 777};
    std::printf("%8s %6s %6s %5s %5s %9s %8s\n", "rate", "decay", "size", "wet", "shape", "peak dB", "T30 s");
    int index = 0;
    for (float rate : rates)
        for (float decay : decays)
            for (float size : sizes)
                for (float wet : wetnesses)
                {
                    // One shape per point, cycling, keeps the grid small.
                    const DecayPoint p{rate, decay, size, wet, shapes[index++ % 3]};
                    const DecayFigures f = measure(p);
                    std::printf("%8.0f %6.2f %6.1f %5.2f %5d %9.2f %8.3f\n", static_cast<double>(rate),
                                static_cast<double>(decay), static_cast<double>(size),
                                static_cast<double>(wet), p.shape, f.peakDb, f.t30Seconds);
                    EXPECT_NEAR(f.peakDb, -60.0, 4.0)
                        << rate << " Hz, " << decay << " s, " << size << " m, wetness " << wet;
                }
}

}  // namespace
