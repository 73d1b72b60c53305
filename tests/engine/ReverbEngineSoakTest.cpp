// Long run with random parameter changes and hostile input: the output never
// holds a NaN, an infinity or a denormal.

#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Soak, RandomParametersAndHostileInputNeverSpoilTheOutput)
{
    EngineSetup setup;
    setup.sampleRate = 44100.0f;
    auto engine = makeEngine(setup);
    // A fixed seed makes every run take the same path, so the block number in a failure message
    // can be reproduced.
    std::mt19937 rng(20261213);
    auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // There are seven entries and pick(7) reaches each of them: NaN, both infinities, very large
    // magnitudes, and two subnormals below the smallest normal float.
    const float hostile[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             1e30f, -3e38f, 1e-40f, -1e-42f};
    // These are handed to setFreezeMode by address in case 7 and start at -1.
    float wetSlot = -1.0f;
    float feedbackSlot = -1.0f;
    // 441 frames at 44.1 kHz is 10 ms, so the 3000 blocks below make 30 s.
    constexpr int32_t kBlock = 441;
    Buffers input(2, kBlock);
    Buffers output(2, kBlock);

    for (int block = 0; block < 3000; ++block)  // 30 s
    {
        // pick(12) yields 0..11. Cases 0 to 10 each change parameters. Value 11 falls to default,
        // which changes the line count only once in twenty such blocks.
        switch (pick(12))
        {
        // Wetness is drawn from -0.2..1.2, past both ends of 0..1, so out-of-range values reach
        // the engine as well.
        case 0: engine->setRoomSizeAndWetness(uniform(1.0f, 30.0f), uniform(-0.2f, 1.2f)); break;
        case 1: engine->setDecayTime(uniform(0.05f, 40.0f)); break;
        case 2: engine->setRoomShape(pick(2000), pick(2000)); break;
        case 3: engine->setDecayRates(uniform(0.0f, 1.0f), uniform(0.0f, 1.0f)); break;
        case 4: engine->setDecayFrequencies(uniform(10.0f, 30000.0f), uniform(10.0f, 30000.0f)); break;
        case 5: engine->setFlutterTime(uniform(0.0f, 2500.0f), pick(2)); engine->setFlutterPersist(uniform(0.0f, 1.0f)); break;
        case 6: engine->setPredelayTime(uniform(0.0f, 2000.0f), pick(2)); break;
        case 7: engine->setFreezeMode(pick(4), &wetSlot, &feedbackSlot); break;
        case 8: engine->setFreezeOptions(false, pick(2), pick(2), pick(2)); break;
        // The tempo range includes negative values and zero, which the engine must reject or
        // survive.
        case 9: engine->setTempo(uniform(-50.0f, 400.0f)); engine->setFlutterSync(pick(2)); engine->setPredelaySync(pick(2)); break;
        case 10: engine->setDryWet(uniform(0.0f, 1.0f)); engine->setOutputGain(uniform(-40.0f, 40.0f)); break;
        default: if (pick(20) == 0) engine->setLineCount(pick(2) ? 8 : 16); break;
        }
        if (pick(50) == 0)
            engine->setBypass(pick(2));

        // kind 0 (one block in ten) fills with hostile values, kinds 1 and 2 with silence, and the
        // rest with noise.
        const int kind = pick(10);
        for (auto& channel : input.data)
            for (float& v : channel)
                v = kind == 0 ? hostile[pick(7)] : kind < 3 ? 0.0f : uniform(-1.0f, 1.0f);
        engine->process(input.in(), output.out(), kBlock);
        for (const auto& channel : output.data)
            for (float v : channel)
                ASSERT_TRUE(isCleanSample(v)) << "block " << block << ": " << v;
        // The meters are checked too, since hostile input reaches them directly.
        ASSERT_TRUE(std::isfinite(engine->outputLevelL) && std::isfinite(engine->inputLevelR));
    }
}

// A short decay after one second of full-scale noise, followed by 20 s of silence, lets the tail
// fall far below the normal float range. Every sample must still pass isCleanSample.
TEST(Soak, SilenceAfterALoudTailStaysFreeOfDenormals)
{
    auto engine = makeEngine();
    engine->setDecayTime(0.2f);
    engine->setDecayRates(0.1f, 0.1f);
    Buffers loud = noise(2, 48000, 9, 1.0f);
    run(*engine, loud, 2, 512);
    Buffers silence(2, 48000 * 20);
    const Buffers out = run(*engine, silence, 2, 512);
    for (const auto& channel : out.data)
        for (float v : channel)
            ASSERT_TRUE(isCleanSample(v));
}

}  // namespace
