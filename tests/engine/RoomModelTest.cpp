/*
 * Checks the parameters RoomModel derives from its settings: dry and wet gains, the stereo picture
 * of taps and speaker gains, delay-line geometry, dirty marking, and how setters treat
 * out-of-range input. Most tests build a model through makeRoom, call update() to compute the
 * layout, then read the model's public result fields. update() returns false and leaves the layout
 * invalid until the channel and line counts are set, so tests that need a layout assert its result
 * first. The tests expect a setter to mark the model dirty when its sanitised value differs from
 * the one in force, and not otherwise.
 */
#include "RoomModelTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <numeric>

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Arithmetic mean as a double; an empty vector gives 0.0 / 0.0, which is NaN.
double meanOf(const std::vector<int32_t>& v)
{
    return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

// ---- mix law and energy normalisation ----

struct MixCase
{
    // Parameter row: the setting passed to setDryWet and the dryLaw and wetLaw that update() must
    // produce. The rows mirror about 0.5: below it dryLaw stays 1 while wetLaw rises, above it
    // wetLaw stays 1 while dryLaw falls.
    float mix;
    float dryLaw;
    float wetLaw;
};

// Lets gtest name a failing row by its mix instead of printing raw bytes.
void PrintTo(const MixCase& c, std::ostream* os)
{
    *os << "mix " << c.mix;
}

class RoomMixLaw : public ::testing::TestWithParam<MixCase>
{
};

TEST_P(RoomMixLaw, GainsFollowTheLawAndKeepTheImpulseEnergy)
{
    RoomSettings s;
    s.dryWet = GetParam().mix;
    auto room = makeRoom(s);
    ASSERT_TRUE(room->update());
    EXPECT_NEAR(room->dryLaw, GetParam().dryLaw, 1e-6f);
    EXPECT_NEAR(room->wetLaw, GetParam().wetLaw, 1e-6f);
    // Total output energy of an impulse (dry plus injected) stays E + Nc.
    const double e = room->injectionEnergy;
    const double nc = room->channelCount;
    const double dry = room->dryGain;
    const double wet = room->wetGain;
    // Dry energy counts once per channel, wet energy once per unit of injected energy.
    const double total = dry * dry * nc + wet * wet * e;
    // The tolerance is relative: 1e-4 of the expected total.
    EXPECT_NEAR(total, e + nc, 1e-4 * (e + nc));
}

INSTANTIATE_TEST_SUITE_P(Mixes, RoomMixLaw,
                         ::testing::Values(MixCase{0.0f, 1.0f, 0.0f}, MixCase{0.25f, 1.0f, 0.5411961f},
                                           MixCase{0.5f, 1.0f, 1.0f}, MixCase{0.75f, 0.5411961f, 1.0f},
                                           MixCase{1.0f, 0.0f, 1.0f}));

TEST(RoomModel, MixEndsAndCentre)
{
    RoomSettings s;
    s.dryWet = 0.0f;
    auto dry = makeRoom(s);
    dry->update();
    const float nc = 2.0f;
    // Fully dry: dry² · nc must equal e + nc, so dryGain = sqrt((e + nc) / nc) and the dry path
    // carries the reverb's share of the energy.
    EXPECT_NEAR(dry->dryGain, std::sqrt((dry->injectionEnergy + nc) / nc), 1e-6f);
    // At the dry end the wet gain is held at exactly 1e-25 rather than 0.
    EXPECT_EQ(dry->wetGain, 1e-25f);

    s.dryWet = 0.5f;
    auto centre = makeRoom(s);
    centre->update();
    EXPECT_NEAR(centre->dryGain, 1.0f, 1e-6f);
    EXPECT_NEAR(centre->wetGain, 1.0f, 1e-6f);

    s.dryWet = 1.0f;
    auto wet = makeRoom(s);
    wet->update();
    EXPECT_NEAR(wet->dryGain, 0.0f, 1e-6f);
    // Fully wet mirrors the dry end: wet² · e = e + nc.
    EXPECT_NEAR(wet->wetGain, std::sqrt((wet->injectionEnergy + nc) / wet->injectionEnergy), 1e-5f);
}

TEST(RoomModel, FreezeWetOnlySilencesTheDryPathOnly)
{
    auto room = makeRoom();
    room->update();
    const float wetGain = room->wetGain;
    // Turning freeze-wet-only on must mark the model, so that the next update() recomputes the
    // gains.
    room->setFreezeWetOnly(true);
    EXPECT_TRUE(room->isDirty());
    room->update();
    // Only the dry gain is zeroed; the wet gain keeps its earlier value and is not rescaled to
    // make up for the lost dry energy.
    EXPECT_EQ(room->dryGain, 0.0f);
    EXPECT_EQ(room->wetGain, wetGain);
}

// ---- stereo picture ----

TEST(RoomModel, ZeroSpreadsCentreEveryLine)
{
    RoomSettings s;
    s.speakers = 0.0f;
    s.headphones = 0.0f;
    auto room = makeRoom(s);
    room->update();
    for (int32_t i = 0; i < room->lineCount; ++i)
    {
        // With no spread, both channels tap each line at the same point and feed it at unity.
        EXPECT_EQ(room->inputTaps[0][i], room->inputTaps[1][i]) << i;
        EXPECT_NEAR(room->speakerGains[0][i], 1.0f, 1e-6f) << i;
        EXPECT_NEAR(room->speakerGains[1][i], 1.0f, 1e-6f) << i;
    }
}

TEST(RoomModel, FullSpreadsPushLinesToTheSides)
{
    RoomSettings s;
    s.speakers = 2.0f;
    s.headphones = 2.0f;
    auto room = makeRoom(s);
    room->update();
    // line 0 (angle 0 counts as the negative side) goes wholly to the odd channel
    EXPECT_NEAR(room->speakerGains[0][0], 0.0f, 1e-6f);
    // sqrt(2) on one side and 0 on the other keeps the sum of squares at 2, the same as 1² + 1² at
    // zero spread.
    EXPECT_NEAR(room->speakerGains[1][0], 1.4142135f, 1e-6f);
    for (int32_t i = 0; i < room->lineCount; ++i)
    {
        const float low = std::min(room->speakerGains[0][i], room->speakerGains[1][i]);
        const float high = std::max(room->speakerGains[0][i], room->speakerGains[1][i]);
        EXPECT_NEAR(low, 0.0f, 1e-6f) << i;
        EXPECT_NEAR(high, 1.4142135f, 1e-6f) << i;
        // Every line is offset by the same head radius of 0.13125 m; only the sign differs.
        EXPECT_NEAR(std::fabs(room->headOffsets[static_cast<size_t>(i)]), 0.13125f, 1e-6f) << i;
    }
    // the even channel hears line 0 two head radii later than the odd one
    const float samplesPerMetre = 48000.0f / 343.0f;
    // Worked: 2 × 0.13125 m × (48000 / 343) samples per metre ≈ 36.7 samples; the one-sample
    // tolerance covers rounding to integer taps.
    EXPECT_NEAR(room->inputTaps[0][0] - room->inputTaps[1][0], 2.0f * 0.13125f * samplesPerMetre, 1.0f);
}

TEST(RoomModel, OneChannelUsesTheEvenSign)
{
    RoomSettings stereo;
    stereo.speakers = 2.0f;
    auto both = makeRoom(stereo);
    RoomSettings mono = stereo;
    mono.channels = 1;
    auto single = makeRoom(mono);
    // Compared straight after makeRoom, without update(); the only channel of a mono model must
    // match channel 0 of the stereo one.
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(single->speakerGains[0][i], both->speakerGains[0][i]) << i;
}

// ---- geometry ----

TEST(RoomModel, OffsetFollowsTheWetness)
{
    RoomModel room;
    room.setSizeAndWetness(10.0f, 0.0f);
    // For a 10 m room the listener offset runs from 0.175 at wetness 0 to 3.455 at wetness 1.
    EXPECT_FLOAT_EQ(room.offset, 0.175f);
    room.setSizeAndWetness(10.0f, 1.0f);
    EXPECT_FLOAT_EQ(room.offset, 3.455f);
}

TEST(RoomModel, LayoutIsValidForEveryShapeSizeAndRate)
{
    // 3 rates × 3 sizes × 4 shapes × 2 wetness values = 72 rooms, each of which must pass every
    // check below.
    for (float rate : {22050.0f, 48000.0f, 192000.0f})
        for (float size : {1.5f, 8.0f, 25.0f})
            for (int32_t shape : {0, 1, 172, 999})
                for (float wet : {0.0f, 1.0f})
                {
                    RoomSettings s;
                    s.sampleRate = rate;
                    s.sizeM = size;
                    s.shape = shape;
                    s.wetness = wet;
                    s.headphones = 2.0f;
                    auto room = makeRoom(s);
                    ASSERT_TRUE(room->update());
                    const std::vector<int32_t> taps = allTaps(*room);
                    for (int32_t t : taps)
                        ASSERT_GE(t, 0);
                    // loops ascend by line, and every channel of a line has the same length
                    for (int32_t i = 0; i < room->lineCount; ++i)
                    {
                        ASSERT_EQ(room->loopLengths[0][i], room->loopLengths[1][i]);
                        ASSERT_GT(room->loopLengths[0][i], 0);
                        if (i > 0)
                        {
                            ASSERT_GE(room->loopLengths[0][i], room->loopLengths[0][i - 1]);
                        }
                    }
                    // feedbackGain must be strictly negative with magnitude below 1.
                    ASSERT_LT(room->feedbackGain, 0.0f);
                    ASSERT_GT(room->feedbackGain, -1.0f);
                    ASSERT_TRUE(std::isfinite(room->dryGain) && std::isfinite(room->wetGain));
                }
}

TEST(RoomModel, LargerRoomsHaveLaterReflectionsAndLongerLoops)
{
    double previousTap = 0.0;
    double previousLoop = 0.0;
    for (float size : {2.0f, 5.0f, 10.0f, 20.0f})
    {
        RoomSettings s;
        s.sizeM = size;
        auto room = makeRoom(s);
        room->update();
        // Means are taken over all channels and lines, so the trend is checked on the whole layout
        // rather than on single taps.
        const double tap = meanOf(allTaps(*room));
        const double loop = meanOf(allLoops(*room));
        EXPECT_GT(tap, previousTap) << size;
        EXPECT_GT(loop, previousLoop) << size;
        // the mean loop scales roughly with the size (sound travels about 3.5 m per 10 ms)
        EXPECT_GT(room->meanLoopMs, size * 1.0f) << size;
        EXPECT_LT(room->meanLoopMs, size * 25.0f) << size;
        previousTap = tap;
        previousLoop = loop;
    }
}

TEST(RoomModel, WetterRoomsDecayWithLessFeedback)
{
    RoomSettings s;
    s.sizeM = 13.0f;
    s.wetness = 0.0f;
    auto dryRoom = makeRoom(s);
    dryRoom->update();
    s.wetness = 1.0f;
    auto wetRoom = makeRoom(s);
    wetRoom->update();
    // Compared by magnitude because feedbackGain is negative.
    EXPECT_LT(std::fabs(wetRoom->feedbackGain), std::fabs(dryRoom->feedbackGain));
    // and the wet room's reflections start earlier (larger listener offset)
    EXPECT_LT(meanOf(allTaps(*wetRoom)), meanOf(allTaps(*dryRoom)));
}

TEST(RoomModel, SameShapeSameRoomOtherShapeOtherRoom)
{
    auto a = makeRoom();
    auto b = makeRoom();
    a->update();
    b->update();
    // Two builds with the same settings must give identical layouts, so the layout depends only on
    // the settings and seeds.
    EXPECT_EQ(allTaps(*a), allTaps(*b));
    EXPECT_EQ(allLoops(*a), allLoops(*b));

    RoomSettings other;
    other.shape = 173;
    auto c = makeRoom(other);
    c->update();
    // For the neighbouring seed 173 only the taps are required to differ.
    EXPECT_NE(allTaps(*a), allTaps(*c));
}

// Interleaving another model's seeding and draws does not change a model's layout.
TEST(RoomModel, ModelsKeepTheirOwnRandomSeries)
{
    auto alone = makeRoom();
    alone->update();
    // a is configured in a different order from makeRoom and without setTempo, and b is reseeded
    // twice in between; a must still match the model built alone.
    auto a = std::make_unique<RoomModel>();
    auto b = std::make_unique<RoomModel>();
    a->setSampleRate(48000.0f);
    a->setChannelCount(2);
    b->setChannelCount(2);
    a->setLineCount(16);
    b->setLineCount(16);
    b->setShapeSeeds(5, 5);
    a->setSizeAndWetness(8.0f, 0.15f);
    a->setDecayTime(1.0f);
    a->setDryWet(0.5f);
    a->setShapeSeeds(172, 172);
    b->setShapeSeeds(6, 6);
    a->setStereoSpread(1.0f, 1.0f);
    a->update();
    EXPECT_EQ(allTaps(*a), allTaps(*alone));
    EXPECT_EQ(allLoops(*a), allLoops(*alone));
}

TEST(RoomModel, LayoutFactorsAlternateInSign)
{
    auto room = makeRoom();
    // A product below zero means neighbouring factors have opposite signs and neither is zero. The
    // factors are read without calling update().
    for (int32_t i = 1; i < 16; ++i)
        EXPECT_LT(room->layoutFactors[static_cast<size_t>(i)] * room->layoutFactors[static_cast<size_t>(i - 1)], 0.0f) << i;
    EXPECT_EQ(room->lineAngles[0], 0.0f);
}

// ---- dirty marking ----

TEST(RoomModel, OnlyRealChangesMarkTheRoom)
{
    auto room = makeRoom();
    room->update();
    EXPECT_FALSE(room->isDirty());
    // Each call repeats a value makeRoom already applied, so none of them may mark the room.
    room->setSizeAndWetness(8.0f, 0.15f);
    room->setDecayTime(1.0f);
    room->setDryWet(0.5f);
    room->setShapeSeeds(172, 172);
    room->setStereoSpread(1.0f, 1.0f);
    room->setSampleRate(48000.0f);
    room->setFreezeWetOnly(false);
    EXPECT_FALSE(room->isDirty());

    // a change and back still leaves the room marked
    room->setDecayTime(2.0f);
    room->setDecayTime(1.0f);
    EXPECT_TRUE(room->isDirty());
    room->update();
    EXPECT_FALSE(room->isDirty());

    // NaN never counts as a change once sanitised to a value already in force
    room->setDryWet(kNaN);
    EXPECT_FALSE(room->isDirty());
}

TEST(RoomModel, UpdateWaitsForChannelsAndLines)
{
    RoomModel room;
    room.setSizeAndWetness(8.0f, 0.5f);
    // With neither the channel count nor the line count set, update() fails and the room stays
    // marked, so a later update() tries again.
    EXPECT_FALSE(room.update());
    EXPECT_TRUE(room.isDirty());
    EXPECT_FALSE(room.layoutValid);
    room.setChannelCount(2);
    // The channel count alone is still not enough.
    EXPECT_FALSE(room.update());
    room.setLineCount(16);
    room.setSampleRate(44100.0f);
    EXPECT_TRUE(room.update());
    EXPECT_TRUE(room.layoutValid);
}

// Line-count changes (which can arrive on the audio thread) reuse the arrays.
TEST(RoomModel, LineCountChangesDoNotReallocate)
{
    auto room = makeRoom();
    // Raw array pointers are captured before the changes; equality afterwards shows the same
    // storage is reused, even after the channel count drops to 1.
    int32_t** taps = room->inputTaps;
    int32_t** loops = room->loopLengths;
    room->setLineCount(8);
    room->update();
    room->setLineCount(16);
    room->setChannelCount(1);
    room->update();
    EXPECT_EQ(room->inputTaps, taps);
    EXPECT_EQ(room->loopLengths, loops);
}

// ---- hostile input ----

TEST(RoomModel, HostileSetterValuesAreClampedOrDefaulted)
{
    RoomModel room;
    room.setSizeAndWetness(kNaN, kInf);
    // NaN and infinity fall back to the defaults instead of being clamped.
    EXPECT_EQ(room.roomSize, kDefaultRoomSizeM);
    EXPECT_EQ(room.wetness, kDefaultWetness);
    // Finite values out of range are clamped to the nearest bound.
    room.setSizeAndWetness(1e9f, -3.0f);
    EXPECT_EQ(room.roomSize, kMaxRoomSizeM);
    EXPECT_EQ(room.wetness, 0.0f);
    room.setSizeAndWetness(-1.0f, 7.0f);
    EXPECT_EQ(room.roomSize, kMinRoomSizeM);
    EXPECT_EQ(room.wetness, 1.0f);

    // -infinity is treated as invalid and gets the default, while 0 is finite and clamps to the
    // minimum.
    room.setDecayTime(-kInf);
    EXPECT_EQ(room.decayTime, kDefaultDecayTimeS);
    room.setDecayTime(1e30f);
    EXPECT_EQ(room.decayTime, kMaxDecayTimeS);
    room.setDecayTime(0.0f);
    EXPECT_EQ(room.decayTime, kMinDecayTimeS);

    // Each spread is sanitised on its own: NaN gives the default and 9 clamps to the maximum.
    room.setStereoSpread(kNaN, 9.0f);
    EXPECT_EQ(room.speakers, kDefaultStereoSpread);
    EXPECT_EQ(room.headphones, kMaxStereoSpread);
    room.setDryWet(-0.5f);
    EXPECT_EQ(room.dryWet, 0.0f);

    // Seeds are clamped to the range 0 to kMaxRoomShapeSeed.
    room.setShapeSeeds(-5, INT_MAX);
    EXPECT_EQ(room.layoutSeed, 0);
    EXPECT_EQ(room.angleSeed, kMaxRoomShapeSeed);

    room.setSampleRate(48000.0f);
    room.setSampleRate(kNaN);
    room.setSampleRate(-1.0f);
    room.setSampleRate(0.0f);
    // Invalid sample rates (NaN, negative, zero) are ignored, so the last valid 48000 remains.
    EXPECT_EQ(room.sampleRate, 48000.0f);

    room.setChannelCount(-3);
    EXPECT_EQ(room.channelCount, 0);
    room.setChannelCount(100000);
    EXPECT_EQ(room.channelCount, kRoomMaxChannels);
    room.setLineCount(12);
    // The line count snaps to one of the two sizes the tests use: 12 gives 16 and -7 gives 8.
    EXPECT_EQ(room.lineCount, 16);
    room.setLineCount(-7);
    EXPECT_EQ(room.lineCount, 8);
}

TEST(RoomModel, ExtremeRoomShapesStillGiveAFiniteLayout)
{
    // Seeds from 1000 up to the maximum must still give a finite feedback gain and non-negative
    // taps.
    for (int32_t shape : {1000, 1001, 65535, kMaxRoomShapeSeed})
    {
        RoomSettings s;
        s.shape = shape;
        auto room = makeRoom(s);
        ASSERT_TRUE(room->update());
        EXPECT_TRUE(std::isfinite(room->feedbackGain));
        for (int32_t t : allTaps(*room))
            EXPECT_GE(t, 0);
    }
}

// The 8-line network has no feedback gain: no reverb is injected, the dry
// signal passes at unity whatever the mix, and nothing divides by zero.
TEST(RoomModel, EightLinesPassTheDrySignalWithoutNaN)
{
    // Covers both ends of the mix range and a value just below the wet end.
    for (float mix : {0.0f, 0.5f, 0.99f, 1.0f})
    {
        RoomSettings s;
        s.lines = 8;
        s.dryWet = mix;
        auto room = makeRoom(s);
        // Long pre-delay and flutter times are added, and the results must stay finite.
        room->setPredelayTime(200.0f, true);
        room->setFlutterTime(300.0f, true);
        room->setFlutterPersist(0.0f);
        ASSERT_TRUE(room->update());
        // Checked with EXPECT_EQ, not a tolerance: these values must be exactly zero.
        EXPECT_EQ(room->feedbackGain, 0.0f);
        EXPECT_EQ(room->injectionEnergy, 0.0f);
        EXPECT_NEAR(room->dryGain, 1.0f, 1e-6f) << mix;
        EXPECT_TRUE(std::isfinite(room->wetGain));
        EXPECT_TRUE(std::isfinite(room->meanLoopMs));
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < 8; ++i)
                EXPECT_EQ(room->injectionGains[c][i], 0.0f);
    }
}
} // namespace
