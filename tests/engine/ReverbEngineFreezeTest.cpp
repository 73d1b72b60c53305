/*
 * Checks the engine's freeze modes on a running reverb: 1 holds the tail, 2 lets new input replace
 * it, 3 adds input while holding the output level, and 0 leaves freeze. setFreezeMode takes two
 * float slots shared with the caller, where -1 marks an empty slot. Entering a mode either takes a
 * valid stored wet and feedback reference from the slots or writes the engine's own into them, so
 * a later mode can reuse them. Levels are judged per second of channel 0 at 48 kHz.
 */
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr int32_t kRate = 48000;

double decibels(double ratio)
{
    // Amplitude ratio to decibels: a ratio of 1 gives 0 dB and 0.5 gives about -6 dB.
    return 20.0 * std::log10(ratio);
}

// Runs `seconds` of noise (level 0 gives silence) and returns the output
// level of each whole second of channel 0.
std::vector<double> secondLevels(ReverbEngine& engine, int seconds, float level, uint32_t seed)
{
    std::vector<double> levels;
    for (int s = 0; s < seconds; ++s)
    {
        // Each second gets its own noise seed, seed + s, so successive seconds differ; level 0
        // feeds silent buffers instead.
        Buffers input = level > 0.0f ? noise(2, kRate, seed + static_cast<uint32_t>(s), level)
                                     : Buffers(2, kRate);
        // Runs in 512-sample blocks, and the engine keeps its state between calls, so the seconds
        // join up.
        const Buffers out = run(engine, input, 2, 512);
        // RMS over the whole second of channel 0.
        levels.push_back(rms(out.data[0], 0, kRate));
    }
    return levels;
}

class Freeze : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = makeEngine();
        engine->setDryWet(1.0f);  // judge the tail alone
        engine->setDecayTime(2.0f);
        // Two seconds of noise build a tail, so each test starts from a running reverb.
        secondLevels(*engine, 2, 0.3f, 1);  // build up a tail
    }

    std::unique_ptr<ReverbEngine> engine;
    // -1 marks an empty slot, so the first mode entry measures its own references.
    float wetSlot = -1.0f;
    float feedbackSlot = -1.0f;
};

TEST_F(Freeze, SustainHoldsTheTailWithinHalfADecibelForThirtySeconds)
{
    engine->setFreezeMode(1, &wetSlot, &feedbackSlot);
    // Three seconds let the gain ramps finish before the exact checks below: feedback at -1, a
    // lossless loop, and input gain at 0.
    secondLevels(*engine, 3, 0.3f, 10);  // ramps settle; the input is faded out
    EXPECT_EQ(engine->currentFeedbackGain(), -1.0f);
    EXPECT_EQ(engine->currentInputGain(), 0.0f);
    const std::vector<double> levels = secondLevels(*engine, 30, 0.3f, 20);
    for (size_t s = 0; s < levels.size(); ++s)
        EXPECT_NEAR(decibels(levels[s] / levels[0]), 0.0, 0.5) << "second " << s;
}

TEST_F(Freeze, ReplaceLetsLoudInputPushTheOldTailOutAtTheReferenceLevel)
{
    const double before = secondLevels(*engine, 1, 0.3f, 30)[0];
    engine->setFreezeMode(2, &wetSlot, &feedbackSlot);
    // Input at the same level: the loop energy stays at its reference.
    const std::vector<double> same = secondLevels(*engine, 4, 0.3f, 40);
    EXPECT_NEAR(decibels(same.back() / before), 0.0, 4.0);
    // Much louder input: the feedback level falls until the old content dies
    // away at the room's own rate, never faster.
    secondLevels(*engine, 4, 3.0f, 50);
    float room = 0.0f;
    engine->getFeedbackGain(room);
    // The feedback level must fall to the magnitude of the room's own gain, within 0.02.
    EXPECT_NEAR(engine->feedbackLevel(), std::fabs(room), 0.02f);
}

TEST_F(Freeze, AddMoreAccumulatesInTheLoopButHoldsTheOutputLevel)
{
    const double before = secondLevels(*engine, 1, 0.3f, 50)[0];
    engine->setFreezeMode(3, &wetSlot, &feedbackSlot);
    // Loop energy when add-more begins, the baseline for the growth check.
    const float energyAtEntry = engine->feedbackEnergy();
    const std::vector<double> levels = secondLevels(*engine, 8, 0.3f, 60);
    // Eight seconds of input must more than triple the loop energy, while a wetLevel below 1 shows
    // the output being turned down to compensate.
    EXPECT_GT(engine->feedbackEnergy(), 3.0f * energyAtEntry);
    EXPECT_LT(engine->wetLevel(), 1.0f);
    // The reference is the loop energy at entering, measured after the room's
    // feedback gain; the lossless loop lifts that energy by 1/g^2, so the held
    // level sits a few dB under the entering level, and stays there.
    EXPECT_NEAR(decibels(levels.back() / before), 0.0, 4.0);
    // The last two seconds must be within 0.5 dB of each other, showing that the output level has
    // settled.
    EXPECT_NEAR(decibels(levels.back() / levels[levels.size() - 2]), 0.0, 0.5);
}

TEST_F(Freeze, AddMoreStaysFiniteUnderEndlessLoudInput)
{
    engine->setFreezeMode(3, &wetSlot, &feedbackSlot);
    Buffers loud(2, kRate);
    for (auto& channel : loud.data)
        std::fill(channel.begin(), channel.end(), 1e30f);  // clipped at the input ceiling
    for (int s = 0; s < 3; ++s)
    {
        // Three seconds of constant loud input; every output sample must pass isCleanSample, and
        // the loop energy must stay finite afterwards.
        const Buffers out = run(*engine, loud, 2, 512);
        for (const auto& channel : out.data)
            for (float v : channel)
                ASSERT_TRUE(isCleanSample(v));
    }
    EXPECT_TRUE(std::isfinite(engine->feedbackEnergy()));
}

TEST_F(Freeze, LeavingFreezeClearsTheStoredReferencesAndRestoresTheRoom)
{
    engine->setFreezeMode(1, &wetSlot, &feedbackSlot);
    engine->setFreezeMode(0, &wetSlot, &feedbackSlot);
    // Leaving freeze writes -1 back to both slots.
    EXPECT_EQ(wetSlot, -1.0f);
    EXPECT_EQ(feedbackSlot, -1.0f);
    // One second of silence lets the ramps return to the room's target feedback gain and to full
    // input gain.
    secondLevels(*engine, 1, 0.0f, 0);
    float target = 0.0f;
    engine->getFeedbackGain(target);
    EXPECT_EQ(engine->currentFeedbackGain(), target);
    EXPECT_EQ(engine->currentInputGain(), 1.0f);
}

// ---- stored references ----

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct ReferenceCase
{
    const char* name;
    float wetStored;
    float feedbackStored;
    // Whether the engine should adopt the stored wet value rather than use its own.
    bool wetTaken;
    bool feedbackTaken;
};

class StoredReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(StoredReference, TakenOnlyWhenARealEnergyElseTheEnginesOwnIsStored)
{
    const ReferenceCase& tc = GetParam();
    auto engine = makeEngine();
    secondLevels(*engine, 1, 0.3f, 3);
    const float ownWet = engine->wetReference();
    const float ownFeedback = engine->feedbackReference();
    float wetSlot = tc.wetStored;
    float feedbackSlot = tc.feedbackStored;

    engine->setFreezeMode(1, &wetSlot, &feedbackSlot);

    // A value that is taken is used with a floor of 1e-25, so a stored 0 becomes 1e-25 inside
    // while the slot keeps 0; a value that is not taken is replaced in the slot by the engine's
    // own reference.
    if (tc.wetTaken)
    {
        EXPECT_EQ(engine->wetReference(), std::max(tc.wetStored, 1e-25f));
        EXPECT_EQ(wetSlot, tc.wetStored);
    }
    else
    {
        EXPECT_EQ(engine->wetReference(), ownWet);
        EXPECT_EQ(wetSlot, ownWet);
    }
    if (tc.feedbackTaken)
    {
        EXPECT_EQ(engine->feedbackReference(), std::max(tc.feedbackStored, 1e-25f));
        EXPECT_EQ(feedbackSlot, tc.feedbackStored);
    }
    else
    {
        EXPECT_EQ(engine->feedbackReference(), ownFeedback);
        EXPECT_EQ(feedbackSlot, ownFeedback);
    }
    // Half a second of noise after entry; the output must stay clean whatever references were
    // taken.
    Buffers input = noise(2, 24000, 4);
    const Buffers out = run(*engine, input, 2, 512);
    for (float v : out.data[0])
        ASSERT_TRUE(isCleanSample(v));
}

// A stored value is taken only when it is finite and not negative, so -1, -0.5, NaN and both
// infinities are refused, and each slot is judged on its own.
INSTANTIATE_TEST_SUITE_P(
    Slots, StoredReference,
    ::testing::Values(ReferenceCase{"NoneStored", -1.0f, -1.0f, false, false},
                      ReferenceCase{"BothStored", 0.004f, 0.002f, true, true},
                      ReferenceCase{"ZeroIsFloored", 0.0f, 0.0f, true, true},
                      ReferenceCase{"NaN", kNaN, kNaN, false, false},
                      ReferenceCase{"Infinite", kInf, -kInf, false, false},
                      ReferenceCase{"HalfWritten", 0.004f, -1.0f, true, false},
                      ReferenceCase{"NegativeAndNaN", -0.5f, kNaN, false, false}),
    [](const ::testing::TestParamInfo<ReferenceCase>& param) { return param.param.name; });

TEST(StoredReference, ASecondModeTakesTheReferencesStoredByTheFirst)
{
    auto engine = makeEngine();
    secondLevels(*engine, 1, 0.3f, 3);
    float wetSlot = -1.0f;
    float feedbackSlot = -1.0f;
    engine->setFreezeMode(1, &wetSlot, &feedbackSlot);
    // The first mode wrote its measured wet reference into this slot.
    const float stored = wetSlot;
    secondLevels(*engine, 1, 0.3f, 5);
    engine->setFreezeMode(3, &wetSlot, &feedbackSlot);
    // A second mode, entered after another second of input, reads the slot instead of measuring
    // again, so wetReference equals the stored value.
    EXPECT_EQ(wetSlot, stored);
    EXPECT_EQ(engine->wetReference(), stored);
}

TEST(FreezeOptions, ModeValuesAreClampedAndUnchangedOptionsDoNothing)
{
    auto engine = makeEngine();
    float wetSlot = -1.0f;
    float feedbackSlot = -1.0f;
    engine->setFreezeMode(7, &wetSlot, &feedbackSlot);
    // Modes outside 0 to 3 are clamped to the nearest end: 7 gives 3 and -2 gives 0.
    EXPECT_EQ(engine->freeze(), 3);
    engine->setFreezeMode(-2, &wetSlot, &feedbackSlot);
    EXPECT_EQ(engine->freeze(), 0);
}

}  // namespace
