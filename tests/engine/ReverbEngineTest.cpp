/*
 * Checks the reverb engine through the harness helpers (makeEngine, run, noise, rms,
 * isCleanSample) and through accessors that expose state in force, such as dryGainInForce,
 * tapCrossfadeRunning, currentBypassGain and meterReady. The tests cover the feedback matrix and
 * line-count rounding, the dry path and channel mapping, line rotation between channels, and
 * processing invariants. They also cover bypass and gain smoothing, room-change crossfades, meter
 * timing and levels, and survival of hostile parameter values. Most tests build an engine at the
 * harness defaults (48 kHz per the timing checks), feed noise or an impulse in blocks, and compare
 * samples bit for bit or against sample counts derived from the rate.
 */
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// Shared by the hostile-setter cases and the tempo test.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Index of the first sample whose magnitude exceeds `level`, or the size.
size_t firstAbove(const std::vector<float>& v, float level)
{
    // Returning v.size() means nothing crossed the level, so callers compare the result against
    // the size to tell "never" from a real index.
    for (size_t i = 0; i < v.size(); ++i)
        if (std::fabs(v[i]) > level)
            return i;
    return v.size();
}

// Largest absolute difference between adjacent samples in [from, to). The first step is v[from+1]
// - v[from]. A range shorter than two samples gives 0.
float largestStep(const std::vector<float>& v, size_t from, size_t to)
{
    float largest = 0.0f;
    for (size_t i = from + 1; i < to; ++i)
        largest = std::max(largest, std::fabs(v[i] - v[i - 1]));
    return largest;
}

// ---- feedback matrices ----

class FeedbackMatrix : public ::testing::TestWithParam<int32_t> {};

// Each entry is multiplied out in double, so the 5e-7 tolerance measures the float matrix and not
// the summing. For a == b both the row and column sums of squares must be 1; otherwise the dot
// products must be 0.
TEST_P(FeedbackMatrix, IsOrthonormalAndDense)
{
    const int32_t n = GetParam();
    ReverbEngine engine;
    engine.setLineCount(n);
    ASSERT_EQ(engine.lines(), n);
    const auto& m = engine.matrix();
    for (int32_t a = 0; a < n; ++a)
    {
        for (int32_t b = 0; b < n; ++b)
        {
            double rows = 0.0;
            double cols = 0.0;
            for (int32_t j = 0; j < n; ++j)
            {
                // rows is the dot product of rows a and b; cols is the dot product of columns a
                // and b. Both must hold, so the check needs more than one of the two to pass.
                rows += static_cast<double>(m[a][j]) * static_cast<double>(m[b][j]);
                cols += static_cast<double>(m[j][a]) * static_cast<double>(m[j][b]);
            }
            EXPECT_NEAR(rows, a == b ? 1.0 : 0.0, 5e-7) << a << "," << b;
            EXPECT_NEAR(cols, a == b ? 1.0 : 0.0, 5e-7) << a << "," << b;
        }
        // Dense: every entry inside the order in use is nonzero.
        for (int32_t j = 0; j < n; ++j)
            EXPECT_NE(m[a][j], 0.0f);
    }
    // Nothing outside the order in use feeds back.
    for (int32_t a = 0; a < ReverbEngine::kMaxLines; ++a)
        for (int32_t j = n; j < ReverbEngine::kMaxLines; ++j)
            EXPECT_EQ(m[a][j], 0.0f);
}

// The line counts the engine settles on are 8 and 16 (see the next test).
INSTANTIATE_TEST_SUITE_P(Orders, FeedbackMatrix, ::testing::Values(8, 16));

// 11 → 8 and 12 → 16 pin the boundary between the two sizes. Negative, zero and INT_MAX requests
// must clamp instead of failing.
TEST(LineCount, OtherCountsGoToTheNearerNetworkSize)
{
    const std::pair<int32_t, int32_t> cases[] = {{-5, 8}, {0, 8}, {8, 8}, {11, 8}, {12, 16},
                                                 {16, 16}, {17, 16}, {INT_MAX, 16}};
    for (const auto& [asked, expected] : cases)
    {
        ReverbEngine engine;
        engine.setLineCount(asked);
        EXPECT_EQ(engine.lines(), expected) << asked;
    }
}

// ---- dry path and channel mapping ----

class DryPath : public ::testing::TestWithParam<float> {};

TEST_P(DryPath, MonoInputFeedsEveryOutputWithTheDryGain)
{
    EngineSetup setup;
    setup.inputs = 1;
    auto engine = makeEngine(setup);
    engine->setDryWet(GetParam());
    engine->reset();  // the new mix in force at once
    // Read after the reset, so it must already equal the room's target dry gain.
    const float dry = engine->dryGainInForce();
    EXPECT_EQ(dry, engine->room().dryGain);

    // 64 mono samples with one 64-frame block onto two outputs. Only the first 32 are checked, and
    // the tolerance of 1e-6 allows for the multiply.
    Buffers input = noise(1, 64, 7);
    const Buffers out = run(*engine, input, 2, 64);
    // Before the first reflection arrives the output is the dry path alone.
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_NEAR(out.data[0][i], input.data[0][i] * dry, 1e-6f) << i;
        // Exact equality across outputs shows the one input is copied to both with the same gain.
        EXPECT_EQ(out.data[0][i], out.data[1][i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Mixes, DryPath, ::testing::Values(0.0f, 0.25f, 0.5f, 0.75f, 1.0f));

TEST(ChannelMapping, SurplusInputsAreIgnoredAndExtraOutputsBeyondTheAllocationAreSilent)
{
    EngineSetup setup;
    setup.inputs = 3;
    setup.outputs = 2;
    auto engine = makeEngine(setup);
    Buffers input = noise(3, 4800, 5);
    // A block arriving with more outputs than were set up: run the allocated
    // two, silence the rest, allocate nothing.
    engine->setNumOutputs(4);
    Buffers out(4, 4800);
    // Filling with 9.0 makes any output channel the engine leaves untouched show up in the checks.
    for (auto& channel : out.data)
        std::fill(channel.begin(), channel.end(), 9.0f);
    engine->process(input.in(), out.out(), 4800);
    // The two allocated outputs stay active even though four were announced.
    EXPECT_EQ(engine->activeOutputCount(), 2);
    EXPECT_GT(rms(out.data[0], 0, 4800), 0.01);
    for (int k = 2; k < 4; ++k)
        for (float v : out.data[static_cast<size_t>(k)])
            ASSERT_EQ(v, 0.0f);
}

TEST(ChannelMapping, NoInputChannelRunsOnSilence)
{
    EngineSetup setup;
    setup.inputs = 0;
    auto engine = makeEngine(setup);
    Buffers out(2, 1000);
    // With zero inputs the engine takes a null input array.
    engine->process(nullptr, out.out(), 1000);
    for (float v : out.data[0])
        ASSERT_TRUE(isCleanSample(v));
}

// ---- rotation ----

TEST(Rotation, LinesMoveDownOneChannelPerPass)
{
    // Input only on channel 0 of three: the rotated lines reach the last
    // channel at the first reflection, channel 1 only a loop later.
    EngineSetup setup;
    setup.inputs = 3;
    setup.outputs = 3;
    auto engine = makeEngine(setup);
    engine->setDryWet(1.0f);
    engine->reset();
    Buffers input(3, 24000);
    input.data[0][0] = 1.0f;
    const Buffers out = run(*engine, input, 3, 256);
    // A threshold of 1e-9 finds the first sample that carries any signal at all.
    const size_t toLast = firstAbove(out.data[2], 1e-9f);
    const size_t toNext = firstAbove(out.data[1], 1e-9f);
    EXPECT_LT(firstAbove(out.data[0], 1e-9f), out.data[0].size());
    // The last channel must sound strictly before channel 1, and channel 1 must sound at some
    // point.
    EXPECT_LT(toLast, toNext);
    EXPECT_LT(toNext, out.data[1].size());
}

TEST(Rotation, SingleChannelKeepsItsLines)
{
    EngineSetup setup;
    setup.inputs = 1;
    setup.outputs = 1;
    auto engine = makeEngine(setup);
    Buffers input = noise(1, 9600, 2);
    const Buffers out = run(*engine, input, 1, 128);
    // The last 4800 of the 9600 samples must carry reverb, so the lines are not lost when there is
    // no other channel to rotate to.
    EXPECT_GT(rms(out.data[0], 4800, 9600), 0.01);
}

// ---- processing invariants ----

TEST(Processing, InPlaceEqualsOutOfPlace)
{
    Buffers input = noise(2, 9000, 11);
    auto a = makeEngine();
    const Buffers separate = run(*a, input, 2, 300);

    auto b = makeEngine();
    // A copy of the input is overwritten in place block by block, with the same pointer array
    // passed as input and output.
    Buffers shared = input;
    for (int32_t start = 0; start < 9000; start += 300)
    {
        float* ptrs[2] = {shared.data[0].data() + start, shared.data[1].data() + start};
        b->process(ptrs, ptrs, 300);
    }
    // Exact comparison: processing in place must give the same bits as separate buffers.
    EXPECT_EQ(shared.data, separate.data);
}

class BlockSize : public ::testing::TestWithParam<int32_t> {};

TEST_P(BlockSize, OutputDoesNotDependOnBlockSize)
{
    Buffers input = noise(2, 12000, 13);
    auto reference = makeEngine();
    const Buffers expected = run(*reference, input, 2, 512);
    auto engine = makeEngine();
    // Bit-exact against 512-frame blocks, for sizes from 1 up to the whole 12000-sample input in a
    // single block.
    EXPECT_EQ(run(*engine, input, 2, GetParam()).data, expected.data);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlockSize, ::testing::Values(1, 7, 64, 1000, 12000));

TEST(Processing, BlocksBeforeAnySetUpAreHarmlessAndSetUpStillWorksAfterThem)
{
    ReverbEngine engine;
    const Buffers input = noise(2, 3000, 4);
    Buffers out(2, 3000);
    // A default-constructed engine has no rate, parameters or channels, yet five blocks must pass
    // through it.
    for (int i = 0; i < 5; ++i)
        engine.process(input.in(), out.out(), 3000);
    // The same set-up sequence, run afterward, must give normal clean output.
    engine.setSampleRate(48000.0f);
    applyDefaultParameters(engine, 16);
    engine.setNumInputs(2);
    engine.setNumOutputs(2);
    engine.reset();
    const Buffers output = run(engine, input, 2, 256);
    EXPECT_GT(rms(output.data[0], 0, 3000), 0.01);
    for (float v : output.data[1])
        ASSERT_TRUE(isCleanSample(v));
}

TEST(Processing, EmptyBlockStillInstallsThePendingRoomAndCountsNoTime)
{
    auto engine = makeEngine();
    Buffers input(2, 1);
    Buffers out(2, 1);
    // The one-sample block marks the engine as playing, so the room change below fades instead of
    // taking effect at once.
    engine->process(input.in(), out.out(), 1);  // playing: a room change fades
    engine->setRoomSizeAndWetness(20.0f, 0.5f);
    const float before = engine->elapsedSeconds;
    // A zero-frame block with null buffers still installs the pending room: the crossfade starts,
    // but elapsed time does not advance.
    engine->process(nullptr, nullptr, 0);
    EXPECT_TRUE(engine->tapCrossfadeRunning());
    EXPECT_EQ(engine->elapsedSeconds, before);
}

// ---- smoothing ----

TEST(Smoothing, BypassFadesOutInFiftyMillisecondsSwitchesAndFadesIn)
{
    auto engine = makeEngine();
    Buffers input(2, 1);
    Buffers out(2, 1);
    engine->setBypass(1);
    int down = 0;
    float previous = 1.0f;
    // Counts samples while the gain keeps falling or holds. The loop stops at the first rise, when
    // the fade out has ended and the fade in has begun. The 10000 cap keeps a broken fade from
    // hanging the test.
    while (engine->currentBypassGain() <= previous && down < 10000)
    {
        previous = engine->currentBypassGain();
        engine->process(input.in(), out.out(), 1);
        ++down;
    }
    int up = 0;
    // Counts samples until the gain is back at exactly 1.
    while (engine->currentBypassGain() < 1.0f && up < 10000)
    {
        engine->process(input.in(), out.out(), 1);
        ++up;
    }
    EXPECT_NEAR(down, 2400, 3);  // 60 dB down in 50 ms at 48 kHz
    // The fade in gets a wider tolerance than the fade out.
    EXPECT_NEAR(up, 2400, 10);
    // Now bypassed: the input passes unchanged.
    input.data[0][0] = 0.25f;
    engine->process(input.in(), out.out(), 1);
    // Exact equality: with bypass in force the input sample reaches the output untouched.
    EXPECT_EQ(out.data[0][0], 0.25f);
}

TEST(Smoothing, OutputGainReachesItsTargetWithinFiftyMillisecondsThenExactly)
{
    auto engine = makeEngine();
    engine->setOutputGain(6.0f);
    // Decibels to linear: 10^(6 × 0.05) ≈ 1.995.
    const float target = std::pow(10.0f, 6.0f * 0.05f);
    Buffers input(2, 1);
    Buffers out(2, 1);
    int samples = 0;
    // Runs one sample at a time until the gain is within 0.1 % of the target.
    while (std::fabs(engine->currentOutputGain() / target - 1.0f) >= 0.001f && samples < 10000)
    {
        engine->process(input.in(), out.out(), 1);
        ++samples;
    }
    // Fewer than 2400 samples is under 50 ms at 48 kHz.
    EXPECT_LT(samples, 2400);
    engine->process(input.in(), out.out(), 1);
    // One sample later the smoothed gain must equal the target exactly, not just be close to it.
    EXPECT_EQ(engine->currentOutputGain(), target);
}

TEST(Smoothing, ResetEndsTheBypassFadeAtFullGain)
{
    auto engine = makeEngine();
    Buffers input = noise(2, 1000, 1);
    engine->setBypass(1);
    // The 1000 samples are fewer than the fade needs, so the gain is left partway down.
    run(*engine, input, 2, 1000);
    ASSERT_LT(engine->currentBypassGain(), 1.0f);
    engine->reset();
    EXPECT_EQ(engine->currentBypassGain(), 1.0f);
}

// ---- room changes ----

TEST(RoomChange, TapCrossfadeLastsOneTenthOfASecondAndEndsOnTheNewDryGain)
{
    auto engine = makeEngine();
    Buffers input(2, 1);
    Buffers out(2, 1);
    engine->process(input.in(), out.out(), 1);  // playing: a room change fades
    engine->setDryWet(0.8f);
    int samples = 0;
    // This first block after the change starts the fade, so the counted samples are the fade's own
    // length.
    engine->process(input.in(), out.out(), 1);
    while (engine->tapCrossfadeRunning() && samples < 100000)
    {
        engine->process(input.in(), out.out(), 1);
        ++samples;
    }
    // 4800 samples is 0.1 s at 48 kHz.
    EXPECT_NEAR(samples, 4800, 2);
    // Once the fade ends, the dry gain in force equals the room's target.
    EXPECT_EQ(engine->dryGainInForce(), engine->room().dryGain);
}

TEST(RoomChange, CrossfadesWithoutAClick)
{
    // A low sine keeps the signal's own sample-to-sample steps small, so a
    // jump from switching taps would stand out.
    auto engine = makeEngine();
    const int32_t second = 48000;
    Buffers input(2, second * 2);
    // A 110 Hz sine at amplitude 0.5 moves by at most about 0.5 × 2π × 110 / 48000 ≈ 0.0072 per
    // sample.
    for (int32_t i = 0; i < second * 2; ++i)
        input.data[0][static_cast<size_t>(i)] = input.data[1][static_cast<size_t>(i)] =
            0.5f * std::sin(2.0f * 3.14159265f * 110.0f * static_cast<float>(i) / 48000.0f);

    Buffers first(2, second);
    Buffers rest(2, second);
    for (int c = 0; c < 2; ++c)
    {
        std::copy_n(input.data[static_cast<size_t>(c)].begin(), second, first.data[static_cast<size_t>(c)].begin());
        std::copy_n(input.data[static_cast<size_t>(c)].begin() + second, second,
                    rest.data[static_cast<size_t>(c)].begin());
    }
    const Buffers before = run(*engine, first, 2, 256);
    // Size, shape and predelay change together before the second second starts.
    engine->setRoomSizeAndWetness(19.0f, 0.6f);
    engine->setRoomShape(500, 500);
    engine->setPredelayTime(30.0f, 1);
    const Buffers after = run(*engine, rest, 2, 256);

    for (int c = 0; c < 2; ++c)
    {
        // The signal's own steps: the old room before, the new room after.
        const float oldSteps = largestStep(before.data[static_cast<size_t>(c)], second / 2, static_cast<size_t>(second));
        const float newSteps = largestStep(after.data[static_cast<size_t>(c)], second / 2, static_cast<size_t>(second));
        // The first 7200 samples (0.15 s) span the whole 0.1 s crossfade.
        const float fading = largestStep(after.data[static_cast<size_t>(c)], 0, 7200);
        // The steps during the fade may exceed the larger steady step by at most half again.
        EXPECT_LT(fading, 1.5f * std::max(oldSteps, newSteps)) << "channel " << c;
    }
}

// While the engine plays, a room update fades from the tap set in use. After a reset, a
// new sample rate (with or without new rings) or a change of shape, nothing is worth fading
// from: the set is in force at once, as a reset would put it.
struct RoomUpdateCase
{
    const char* name;
    // Runs between the fade already in progress and the room update. Null means nothing happens
    // there.
    std::function<void(ReverbEngine&)> before;
    // Whether a crossfade must be running after the update.
    bool fades;
};

void PrintTo(const RoomUpdateCase& c, std::ostream* os)
{
    *os << c.name;
}

class RoomUpdate : public ::testing::TestWithParam<RoomUpdateCase> {};

TEST_P(RoomUpdate, FadesOnlyFromASetThatPlays)
{
    const RoomUpdateCase& param = GetParam();
    auto engine = makeEngine();
    const Buffers input = noise(2, 2000, 8);
    run(*engine, input, 2, 500);
    engine->setDecayTime(3.0f);  // a fade that is still running ...
    // 2000 samples is shorter than the 4800-sample fade, which the assertion below relies on.
    run(*engine, input, 2, 100);
    ASSERT_TRUE(engine->tapCrossfadeRunning());
    if (param.before)
        param.before(*engine);  // ... or ends here
    engine->setRoomSizeAndWetness(14.0f, 0.3f);
    // Uses outputCount because the output-count case reduces the engine to one output. One-frame
    // blocks are used throughout.
    const Buffers output = run(*engine, input, engine->outputCount(), 1);
    EXPECT_EQ(engine->tapCrossfadeRunning(), param.fades);
    if (!param.fades)
    {
        EXPECT_EQ(engine->dryGainInForce(), engine->room().dryGain);
    }
    for (const auto& channel : output.data)
        for (float v : channel)
            ASSERT_TRUE(isCleanSample(v));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, RoomUpdate,
    ::testing::Values(
        RoomUpdateCase{"WhilePlaying", nullptr, true},
        RoomUpdateCase{"AfterAReset", [](ReverbEngine& e) { e.reset(); }, false},
        RoomUpdateCase{"AfterALowerRate", [](ReverbEngine& e) { e.setSampleRate(44100.0f); }, false},
        RoomUpdateCase{"AfterAHigherRate", [](ReverbEngine& e) { e.setSampleRate(96000.0f); }, false},
        RoomUpdateCase{"AfterALineCount", [](ReverbEngine& e) { e.setLineCount(8); }, false},
        RoomUpdateCase{"AfterAnOutputCount", [](ReverbEngine& e) { e.setNumOutputs(1); }, false}),
    [](const ::testing::TestParamInfo<RoomUpdateCase>& testInfo) { return testInfo.param.name; });

TEST(RoomChange, NothingIsHandedOnBeforeTheChannelsExist)
{
    ReverbEngine engine;
    engine.setSampleRate(48000.0f);
    applyDefaultParameters(engine, 16);
    // Without channels, the feedback gain read back keeps its initial -0.9 and the dry gain stays
    // 0.
    engine.reset();  // no channels: the room computes nothing
    float gain = 0.0f;
    engine.getFeedbackGain(gain);
    EXPECT_EQ(gain, -0.9f);
    EXPECT_EQ(engine.dryGainInForce(), 0.0f);

    engine.setNumInputs(2);
    engine.setNumOutputs(2);
    engine.reset();
    engine.getFeedbackGain(gain);
    // Once channels exist, the reset hands on the room's values.
    EXPECT_EQ(gain, engine.room().feedbackGain);
    EXPECT_EQ(engine.dryGainInForce(), engine.room().dryGain);
}

// ---- meters ----

struct MeterCase
{
    float sampleRate;
    int32_t blockSize;
    // 800 at 48 kHz and 735 at 44.1 kHz are both a sixtieth of a second.
    int32_t period;
    // Publication happens once the running count exceeds the period. For 256-frame blocks at 48
    // kHz: 768 ≤ 800 but 1024 > 800, so block 4. For 800-frame blocks, 800 does not exceed 800, so
    // block 2.
    int32_t firstPublishingBlock;  // 1-based
};

class MeterPublication : public ::testing::TestWithParam<MeterCase> {};

TEST_P(MeterPublication, PublishesAtTheEndOfTheBlockThatPassesThePeriod)
{
    const MeterCase& tc = GetParam();
    EngineSetup setup;
    setup.sampleRate = tc.sampleRate;
    auto engine = makeEngine(setup);
    EXPECT_EQ(engine->metersPeriod(), tc.period);
    Buffers input = noise(2, tc.blockSize, 3);
    Buffers out(2, tc.blockSize);
    for (int32_t block = 1; block <= tc.firstPublishingBlock; ++block)
    {
        EXPECT_EQ(engine->meterReady, 0) << block;
        engine->process(input.in(), out.out(), tc.blockSize);
    }
    EXPECT_EQ(engine->meterReady, 1);
    // Elapsed time is frames over rate: 4 × 256 / 48000 ≈ 0.0213 s.
    EXPECT_NEAR(engine->elapsedSeconds,
                static_cast<float>(tc.blockSize * tc.firstPublishingBlock) / tc.sampleRate, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Rates, MeterPublication,
                         ::testing::Values(MeterCase{48000.0f, 256, 800, 4},
                                           MeterCase{44100.0f, 256, 735, 3},
                                           MeterCase{48000.0f, 801, 800, 1},
                                           MeterCase{48000.0f, 800, 800, 2}));

struct LevelCase
{
    int32_t inputs;
    int32_t outputs;
};

class MeterLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(MeterLevels, PairIsPerChannelForTwoElseMinimumAndMaximum)
{
    const LevelCase& tc = GetParam();
    EngineSetup setup;
    setup.inputs = tc.inputs;
    setup.outputs = tc.outputs;
    auto engine = makeEngine(setup);
    Buffers input(tc.inputs, 1024);
    // Each input channel gets one distinct peak at sample 10: 0.1, 0.2, 0.3…
    for (int32_t c = 0; c < tc.inputs; ++c)
        input.data[static_cast<size_t>(c)][10] = 0.1f * static_cast<float>(c + 1);
    // One 1024-frame block, longer than the 800-sample period, so the meters publish.
    const Buffers out = run(*engine, input, tc.outputs, 1024);
    ASSERT_EQ(engine->meterReady, 1);

    std::vector<float> inPeaks;
    for (int32_t c = 0; c < tc.inputs; ++c)
        inPeaks.push_back(0.1f * static_cast<float>(c + 1));
    std::vector<float> outPeaks;
    for (const auto& channel : out.data)
    {
        float peak = 0.0f;
        for (float v : channel)
            peak = std::max(peak, std::fabs(v));
        outPeaks.push_back(peak);
    }
    // Two channels report left and right directly. Any other count reports the smallest peak as
    // left and the largest as right.
    auto expectPair = [](const std::vector<float>& peaks, float left, float right) {
        if (peaks.size() == 2)
        {
            EXPECT_EQ(left, peaks[0]);
            EXPECT_EQ(right, peaks[1]);
        }
        else
        {
            EXPECT_EQ(left, *std::min_element(peaks.begin(), peaks.end()));
            EXPECT_EQ(right, *std::max_element(peaks.begin(), peaks.end()));
        }
    };
    expectPair(inPeaks, engine->inputLevelL, engine->inputLevelR);
    expectPair(outPeaks, engine->outputLevelL, engine->outputLevelR);
}

INSTANTIATE_TEST_SUITE_P(Layouts, MeterLevels,
                         ::testing::Values(LevelCase{2, 2}, LevelCase{1, 2}, LevelCase{2, 6},
                                           LevelCase{3, 1}));

TEST(MeterLevels, BypassedMetersReadSilence)
{
    auto engine = makeEngine();
    engine->setBypass(1);
    // The reset puts bypass in force at once, so no fade precedes the metering.
    engine->reset();
    Buffers input = noise(2, 2048, 1);
    run(*engine, input, 2, 1024);
    EXPECT_EQ(engine->meterReady, 1);
    EXPECT_EQ(engine->inputLevelL, 0.0f);
    EXPECT_EQ(engine->outputLevelR, 0.0f);
}

// ---- hostile values ----

struct HostileCase
{
    std::string name;
    std::function<void(ReverbEngine&)> apply;
};

class HostileSetter : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileSetter, OutputStaysFinite)
{
    auto engine = makeEngine();
    Buffers input = noise(2, 24000, 17);
    GetParam().apply(*engine);
    const Buffers out = run(*engine, input, 2, 480);
    for (const auto& channel : out.data)
        for (float v : channel)
            ASSERT_TRUE(isCleanSample(v)) << GetParam().name;
    // The second half must not be all zeros, so a hostile value may not be survived by silencing
    // the engine.
    EXPECT_GT(rms(out.data[0], 12000, 24000), 0.0);
}

// Addresses handed to setFreezeMode by the FreezeModeWild case.
float wetSlot = -1.0f;
float feedbackSlot = -1.0f;

INSTANTIATE_TEST_SUITE_P(
    Values, HostileSetter,
    ::testing::Values(
        HostileCase{"OutputGainNaN", [](ReverbEngine& e) { e.setOutputGain(kNaN); }},
        HostileCase{"OutputGainHuge", [](ReverbEngine& e) { e.setOutputGain(1e30f); }},
        HostileCase{"DecayRatesInf", [](ReverbEngine& e) { e.setDecayRates(-kInf, kInf); }},
        HostileCase{"DecayFrequenciesNaN", [](ReverbEngine& e) { e.setDecayFrequencies(kNaN, -5.0f); }},
        HostileCase{"DecayFrequenciesAboveNyquist", [](ReverbEngine& e) { e.setDecayFrequencies(1e9f, 1e9f); }},
        HostileCase{"HiLoModeWild", [](ReverbEngine& e) { e.setHiLoMode(INT_MIN); }},
        HostileCase{"DecayTimeInf", [](ReverbEngine& e) { e.setDecayTime(kInf); }},
        HostileCase{"DecayTimeZero", [](ReverbEngine& e) { e.setDecayTime(0.0f); }},
        HostileCase{"RoomSizeNegative", [](ReverbEngine& e) { e.setRoomSizeAndWetness(-1e9f, kNaN); }},
        HostileCase{"RoomShapeExtreme", [](ReverbEngine& e) { e.setRoomShape(INT_MAX, INT_MIN); }},
        HostileCase{"StereoSpreadNaN", [](ReverbEngine& e) { e.setStereoSpread(kNaN, kInf); }},
        HostileCase{"DryWetHuge", [](ReverbEngine& e) { e.setDryWet(1e20f); }},
        HostileCase{"PredelayHuge", [](ReverbEngine& e) { e.setPredelayTime(1e30f, 1); }},
        HostileCase{"PredelayNoteWild", [](ReverbEngine& e) { e.setPredelaySync(1); e.setPredelayNote(1e9f); }},
        HostileCase{"FlutterHuge", [](ReverbEngine& e) { e.setFlutterTime(kInf, 1); }},
        HostileCase{"FlutterNoteNaN", [](ReverbEngine& e) { e.setFlutterSync(1); e.setFlutterNote(kNaN); }},
        HostileCase{"FlutterPersistNegative", [](ReverbEngine& e) { e.setFlutterTime(80.0f, 1); e.setFlutterPersist(-7.0f); }},
        HostileCase{"FlutterFrequencyZero", [](ReverbEngine& e) { e.setFlutterFrequency(0.0f, 1); }},
        HostileCase{"TempoZeroWithSync", [](ReverbEngine& e) { e.setPredelaySync(1); e.setPredelayNote(32.0f); e.setTempo(0.0f); }},
        HostileCase{"TempoNaNWithSync", [](ReverbEngine& e) { e.setFlutterSync(1); e.setFlutterNote(32.0f); e.setTempo(kNaN); }},
        HostileCase{"SampleRateNaN", [](ReverbEngine& e) { e.setSampleRate(kNaN); e.reset(); }},
        HostileCase{"SampleRateTiny", [](ReverbEngine& e) { e.setSampleRate(1.0f); e.reset(); }},
        HostileCase{"LineCountWild", [](ReverbEngine& e) { e.setLineCount(INT_MAX); e.setLineCount(-3); }},
        HostileCase{"FreezeModeWild", [](ReverbEngine& e) { e.setFreezeMode(99, &wetSlot, &feedbackSlot); }},
        HostileCase{"FreezeNullSlots", [](ReverbEngine& e) { e.setFreezeMode(3, nullptr, nullptr); }}),
    [](const ::testing::TestParamInfo<HostileCase>& param) { return param.param.name; });

// Each rejected value (zero, negative, NaN, infinite, 1e9, 1e-9) leaves the last accepted tempo of
// 120 in place. 90 is then accepted.
TEST(Tempo, OnlySaneFiniteTemposAreTaken)
{
    auto engine = makeEngine();
    engine->setTempo(120.0f);
    for (float bpm : {0.0f, -60.0f, kNaN, kInf, -kInf, 1e9f, 1e-9f})
    {
        engine->setTempo(bpm);
        EXPECT_EQ(engine->room().tempo, 120.0f) << bpm;
    }
    engine->setTempo(90.0f);
    EXPECT_EQ(engine->room().tempo, 90.0f);
}

TEST(ZeroEnergyLayout, EightLinesRunFiniteAndWithoutFeedback)
{
    EngineSetup setup;
    setup.lines = 8;
    auto engine = makeEngine(setup);
    float gain = 1.0f;
    // Starting from 1, the read-back must become exactly 0.
    engine->getFeedbackGain(gain);
    EXPECT_EQ(gain, 0.0f);
    // Output must stay clean at both ends of the mix and halfway between.
    for (float mix : {0.0f, 0.5f, 1.0f})
    {
        engine->setDryWet(mix);
        Buffers input = noise(2, 9600, 19);
        const Buffers out = run(*engine, input, 2, 256);
        for (const auto& channel : out.data)
            for (float v : channel)
                ASSERT_TRUE(isCleanSample(v)) << mix;
    }
}

}  // namespace
