/*
 * Sends a one-sample impulse on both channels through a default engine for two seconds, then
 * checks the left output is clean, audible early and clearly decayed later.
 */
#include "EngineHarness.h"

#include <gtest/gtest.h>

TEST(ReverbEngineSmoke, ImpulseGivesAFiniteDecayingTail)
{
    auto engine = makeEngine();
    Buffers input(2, 48000 * 2);
    input.data[0][0] = 1.0f;
    input.data[1][0] = 1.0f;
    const Buffers out = run(*engine, input, 2, 256);
    double early = rms(out.data[0], 1, 4800);
    double late = rms(out.data[0], 48000 + 24000, 96000);
    for (float v : out.data[0])
        ASSERT_TRUE(isCleanSample(v));
    EXPECT_GT(early, 1e-4);
    EXPECT_LT(late, early * 0.1);
}
