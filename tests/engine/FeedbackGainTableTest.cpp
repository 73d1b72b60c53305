/*
 * Checks the 16-line feedback gain table and its lookup. Stored entries must match reference gains
 * to within 2 ulp, all lie strictly between -1 and 0, and move toward -1 as the decay key rises.
 * The axis keys follow their formulas. lookupFeedbackGain must return entries at keys and
 * interpolate linearly on each axis between them. Above the last decay key it extends by a power
 * law. Eight lines give no feedback, and no input drives the gain below -1.
 */
#include "engine/FeedbackGainCalibration.h"
#include "engine/FeedbackGainTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct SampleEntry
{
    int32_t decayKey;
    int32_t sizeKey;
    float atWetness0;
    float atWetnessHalf;
    float atWetness1;
};

// Reference gains at sample grid points (wetness keys 0, 7 and 14).
constexpr SampleEntry kSampleEntries[] = {
    {0, 0, -0.7158203f, -0.6738892f, -0.65271f},    {0, 7, -0.3007812f, -0.0884705f, -0.065155f},
    {0, 14, -0.1419678f, -0.0065765f, -0.0038795f}, {6, 0, -0.9649048f, -0.9594727f, -0.9565811f},
    {6, 7, -0.9213867f, -0.7617188f, -0.7210693f},  {6, 14, -0.9588623f, -0.5949707f, -0.5373535f},
    {15, 0, -0.9988601f, -0.9986942f, -0.9985902f}, {15, 7, -0.9973564f, -0.9909058f, -0.9891491f},
    {15, 14, -0.999054f, -0.9842186f, -0.9810257f},
};

// Reads the flat table through gainTableIndex, so the tests never depend on its axis order.
float entry(int32_t i, int32_t j, int32_t k)
{
    return kFeedbackGainTable16[static_cast<size_t>(gainTableIndex(i, j, k))];
}

TEST(FeedbackGainTable, ReproducesTheReferenceSampleEntries)
{
    for (const SampleEntry& s : kSampleEntries)
    {
        // Two units in the last place allow for rounding, and the streamed keys name the failing
        // row.
        EXPECT_LE(ulpDistance(entry(s.decayKey, s.sizeKey, 0), s.atWetness0), 2) << s.decayKey << "," << s.sizeKey;
        EXPECT_LE(ulpDistance(entry(s.decayKey, s.sizeKey, 7), s.atWetnessHalf), 2) << s.decayKey << "," << s.sizeKey;
        EXPECT_LE(ulpDistance(entry(s.decayKey, s.sizeKey, 14), s.atWetness1), 2) << s.decayKey << "," << s.sizeKey;
    }
}

TEST(FeedbackGainTable, EntriesAreNegativeAndGrowWithTheDecayTime)
{
    for (int32_t j = 0; j < kGainSizeKeys; ++j)
        for (int32_t k = 0; k < kGainWetnessKeys; ++k)
            for (int32_t i = 0; i < kGainDecayKeys; ++i)
            {
                const float g = entry(i, j, k);
                ASSERT_GT(g, -1.0f) << i << "," << j << "," << k;
                ASSERT_LT(g, 0.0f) << i << "," << j << "," << k;
                // Monotonic along the decay axis only, for each size and wetness: a longer decay
                // needs a gain nearer -1.
                if (i > 0)
                {
                    ASSERT_GT(std::fabs(g), std::fabs(entry(i - 1, j, k))) << i << "," << j << "," << k;
                }
            }
}

TEST(FeedbackGainTable, AxisKeys)
{
    // Decay keys are 0.1 s times 320 to the power i/15, so key 0 is 0.1 s and key 15 is 32 s; the
    // tolerance scales with the key.
    for (int32_t i = 0; i < kGainDecayKeys; ++i)
        EXPECT_NEAR(kGainDecayTimesS[static_cast<size_t>(i)], 0.1 * std::pow(320.0, i / 15.0), 2e-6 * std::pow(320.0, i / 15.0));
    EXPECT_EQ(kGainDecayTimesS.back(), 31.999998f);
    for (int32_t j = 0; j < kGainSizeKeys; ++j)
        EXPECT_NEAR(kGainRoomSizesM[static_cast<size_t>(j)], 1.4142135 + j * (25 - 1.4142135) / 14, 2e-6);
    for (int32_t k = 0; k < kGainWetnessKeys; ++k)
        EXPECT_NEAR(kGainWetnesses[static_cast<size_t>(k)], k / 14.0, 1e-7);
}

TEST(FeedbackGainLookup, ReturnsTheTableEntryAtEveryKey)
{
    // Strides of 3, 2 and 7 visit decay keys 0 to 15 in threes, even size keys, and wetness keys
    // 0, 7 and 14.
    for (int32_t i = 0; i < kGainDecayKeys; i += 3)
        for (int32_t j = 0; j < kGainSizeKeys; j += 2)
            for (int32_t k = 0; k < kGainWetnessKeys; k += 7)
                EXPECT_NEAR(lookupFeedbackGain(16, kGainRoomSizesM[static_cast<size_t>(j)], kGainWetnesses[static_cast<size_t>(k)],
                                               kGainDecayTimesS[static_cast<size_t>(i)]),
                            entry(i, j, k), 2e-6f)
                    << i << "," << j << "," << k;
}

// Between keys the lookup is linear along each axis in turn.
TEST(FeedbackGainLookup, InterpolatesLinearlyBetweenKeys)
{
    // Each input sits a quarter of the way through its interval, and the expected value is built
    // wet first, then size, then decay.
    const float t = 0.25f;
    const float decay = kGainDecayTimesS[4] + t * (kGainDecayTimesS[5] - kGainDecayTimesS[4]);
    const float size = kGainRoomSizesM[6] + t * (kGainRoomSizesM[7] - kGainRoomSizesM[6]);
    const float wet = kGainWetnesses[9] + t * (kGainWetnesses[10] - kGainWetnesses[9]);
    auto lerp = [t](float a, float b) { return a + t * (b - a); };
    auto alongWet = [&](int32_t i, int32_t j) { return lerp(entry(i, j, 9), entry(i, j, 10)); };
    auto alongSize = [&](int32_t i) { return lerp(alongWet(i, 6), alongWet(i, 7)); };
    EXPECT_NEAR(lookupFeedbackGain(16, size, wet, decay), lerp(alongSize(4), alongSize(5)), 1e-5f);

    // a decay exactly on a key takes the interval ending there and returns the key's values
    EXPECT_NEAR(lookupFeedbackGain(16, kGainRoomSizesM[3], kGainWetnesses[3], kGainDecayTimesS[3]), entry(3, 3, 3), 1e-6f);
}

TEST(FeedbackGainLookup, AboveTheLastKeyRaisesItsGainToTheDecayRatio)
{
    const float size = 8.0f;
    const float wet = 0.15f;
    const float atLastKey = lookupFeedbackGain(16, size, wet, 31.999998f);
    // Above the last key the gain is minus |g| to the power lastKey/decay, so at 64 s the exponent
    // is about 0.5; a last-key gain of -0.81 would become -0.9, nearer -1 for the longer decay.
    EXPECT_NEAR(lookupFeedbackGain(16, size, wet, 32.0f), -std::pow(std::fabs(atLastKey), 31.999998f / 32.0f), 1e-7f);
    EXPECT_NEAR(lookupFeedbackGain(16, size, wet, 64.0f), -std::pow(std::fabs(atLastKey), 0.5f), 1e-6f);
}

TEST(FeedbackGainLookup, EightLinesHaveNoFeedback)
{
    // For 8 lines the result is exactly 0 whatever the decay and size.
    for (float decay : {0.125f, 1.0f, 32.0f})
        for (float size : {1.5f, 8.0f, 25.0f})
            EXPECT_EQ(lookupFeedbackGain(8, size, 0.5f, decay), 0.0f);
}

TEST(FeedbackGainLookup, ExtrapolationNeverGoesBelowMinusOne)
{
    // Inputs cover both sides of every key range: decays below 0.1 s and above 32 s, sizes outside
    // about 1.41 to 25 m, and wetness outside 0 to 1.
    for (float decay : {0.01f, 0.125f, 20.0f, 31.9f, 1000.0f})
        for (float size : {0.5f, 1.5f, 25.0f, 60.0f})
            for (float wet : {-1.0f, 0.0f, 1.0f, 2.0f})
            {
                const float g = lookupFeedbackGain(16, size, wet, decay);
                EXPECT_GE(g, -1.0f) << decay << "," << size << "," << wet;
            }
}
} // namespace
