/*
 * Tests a bank of per-line, per-channel low and high shelf biquads with its coefficient
 * crossfades, freeze bypass, input guards and subnormal handling. Each test sets up the bank with
 * configure, then calls tick once per frame before process for each channel. process filters one
 * channel's line values in place. Setting changes design a target coefficient set, which fades in
 * over a tenth of a second. A freeze fades the filtered part down to a 0.001 floor, after which
 * lines pass unchanged. A scalar reference model checks every output bit for bit.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/DecayFilterBank.h"
#include "tests/engine/DecayFilterTestSupport.h"

namespace
{
using decayfilters::BankSettings;
using decayfilters::biquadResponse;
using decayfilters::configure;
using decayfilters::run;
using Band = DecayFilterBank::Band;

// These are the hostile values fed both to setters and to the signal path.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr double kPi = std::numbers::pi;

// Ticks until the running crossfade has ended; returns the number of ticks.
int32_t ticksUntilSteady(DecayFilterBank& bank, int32_t limit = 1000000)
{
    int32_t ticks = 0;
    // The limit ends the loop if a crossfade never ends, so a broken bank fails an expectation
    // instead of hanging the test.
    while (bank.crossfadeRunning() && ticks < limit)
    {
        bank.tick();
        ++ticks;
    }
    return ticks;
}

std::vector<double> biquadOf(const DecayFilterBank& bank, Band band, int32_t set, int32_t line)
{
    // If section reports no design, the EXPECT records a failure, but the value-initialised
    // coefficients are still returned.
    DecayFilterBank::SectionDesign d{};
    EXPECT_TRUE(bank.section(band, set, line, d));
    return {std::begin(d.biquad), std::end(d.biquad)};
}

// The coefficients a freshly reset bank designs for these settings.
std::vector<double> designedFor(const BankSettings& s, Band band, int32_t line)
{
    DecayFilterBank bank;
    configure(bank, s);
    // The current set right after configure holds the design that tests compare against exactly.
    return biquadOf(bank, band, bank.currentSetIndex(), line);
}

float sine(int64_t n, double frequency, double sampleRate, double amplitude = 0.5)
{
    // The steepest step between samples of this tone is about amplitude·2πf/fs, which is the bound
    // the click tests use.
    return static_cast<float>(amplitude * std::sin(2.0 * kPi * frequency * static_cast<double>(n) / sampleRate));
}

// ---- signal path ----

TEST(DecayFilterBankTest, BothRatesOffPassLinesBitForBit)
{
    BankSettings s;
    // A rate of 1 turns a band's section off, so with both off the values must come out exactly as
    // they went in.
    s.loRate = 1.0f;
    s.hiRate = 1.0f;
    DecayFilterBank bank;
    configure(bank, s);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> in(16);
    for (int n = 0; n < 1000; ++n)
    {
        bank.tick();
        for (auto& v : in)
            v = noise(random);
        std::vector<float> values(in);
        bank.process(values.data(), 1);
        ASSERT_EQ(values, in);
    }
}

// Tones through the running filter come out with the designed gain of their line.
TEST(DecayFilterBankTest, ProcessedTonesFollowTheDesignedResponse)
{
    BankSettings s;
    s.loRate = 0.4f;
    s.hiRate = 0.2f;
    s.loFrequency = 400.0f;
    s.hiFrequency = 3000.0f;
    s.feedbackGain = -0.7f;
    const int frames = 4800;
    // Each line has its own sections, so the first, a middle and the last line are each measured.
    for (int32_t line : {0, 9, 15})
        for (int cycles : {10, 60, 300, 1500, 2300})
        {
            DecayFilterBank bank;
            configure(bank, s);
            // This gives a whole number of periods in 4800 frames: 10 cycles is 100 Hz and 2300
            // cycles is 23000 Hz.
            const double frequency = cycles * 48000.0 / frames;
            // Settle first, then measure over a whole number of periods.
            run(bank, 2, 16, frames, [&](int64_t n) { return sine(n, frequency, 48000.0); }, line);
            const auto out = run(bank, 2, 16, frames, [&](int64_t n) { return sine(n, frequency, 48000.0); }, line);
            const double omega = 2.0 * kPi * frequency / 48000.0;
            const int32_t set = bank.currentSetIndex();
            // The expected amplitude is the input's 0.5 times the magnitude of the low and high
            // responses in series, at ω = 2πf/48000.
            const double expected = 0.5 * std::abs(biquadResponse(biquadOf(bank, Band::Low, set, line).data(), omega) *
                                                   biquadResponse(biquadOf(bank, Band::High, set, line).data(), omega));
            EXPECT_NEAR(decayfilters::toneAmplitude(out, cycles), expected, 1e-4 * expected + 1e-6)
                << "line " << line << " at " << frequency << " Hz";
        }
}

TEST(DecayFilterBankTest, ChannelsKeepSeparateState)
{
    DecayFilterBank bank;
    configure(bank, BankSettings{});
    std::vector<float> loud(16, 1.0f);
    std::vector<float> quiet(16, 0.0f);
    for (int n = 0; n < 100; ++n)
    {
        bank.tick();
        // process overwrites its argument, so both inputs are refilled every frame. Any output on
        // channel 1 would show state leaking from the loud channel 0.
        loud.assign(16, 1.0f);
        quiet.assign(16, 0.0f);
        bank.process(loud.data(), 0);
        bank.process(quiet.data(), 1);
        for (float v : quiet)
            ASSERT_LT(std::fabs(v), 1e-15f);
    }
}

// ---- the same output as a plain scalar model, on every path ----

struct BankEvent
{
    // A Rates event calls setRates with both rates, and a Freeze event calls setFreezeBypass with
    // on. The fields a kind does not use keep their defaults.
    enum Kind
    {
        Rates,
        Freeze
    };
    int64_t at;
    Kind kind;
    float loRate = 1.0f; // Rates
    float hiRate = 1.0f;
    bool on = false; // Freeze
};

struct PathCase
{
    const char* name;
    BankSettings settings;
    std::vector<BankEvent> events;
    int64_t frames;
    bool hostile = false; // an occasional NaN, infinity or out-of-range value
    int64_t quietFrom = -1; // from here on every input is quietLevel
    float quietLevel = 0.0f;
};

// This lets gtest print a case by its name.
void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

float pathInput(const PathCase& c, std::mt19937& random, int64_t n, int32_t line)
{
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    // The input is noise in [−1, 1) until quietFrom, then the constant quietLevel. A negative
    // quietFrom keeps noise throughout.
    const float x = c.quietFrom >= 0 && n >= c.quietFrom ? c.quietLevel : noise(random);
    if (c.hostile && line == static_cast<int32_t>(n % 5))
    {
        if (n % 997 == 3)
            return kNaN;
        if (n % 1999 == 4)
            return -kInf;
        if (n % 2999 == 1)
            return 3e38f;
    }
    return x;
}

class MatchesReferenceTest : public ::testing::TestWithParam<PathCase>
{
};

// Every output value of every line and channel, compared as bits, for both
// vector widths and for line counts with and without a partial group.
TEST_P(MatchesReferenceTest, EveryOutputBitForBit)
{
    const PathCase& c = GetParam();
    struct Shape
    {
        int32_t channels;
        int32_t lines;
    };
    for (const Shape shape : {Shape{2, 16}, Shape{1, 8}, Shape{3, 6}})
        for (const auto vectors : {DecayFilterBank::Vectors::Widest, DecayFilterBank::Vectors::Baseline})
        {
            BankSettings s = c.settings;
            s.channels = shape.channels;
            s.lines = shape.lines;
            DecayFilterBank bank(vectors);
            configure(bank, s);
            bank.setBypassFadeOutCoefficient(0.998f);
            decayfilters::ReferenceBank reference(shape.channels, shape.lines);
            float lo = s.loRate;
            float hi = s.hiRate;
            // A section counts as on when its rate is below 1. The reference starts from the
            // bank's state with those flags.
            reference.start(bank, lo < 1.0f, hi < 1.0f);
            bool frozen = false;
            std::mt19937 random(11);
            std::vector<float> input(static_cast<size_t>(shape.lines));
            std::vector<float> got(input.size());
            std::vector<float> expected(input.size());
            // Events must be sorted by frame. All events at a frame are applied before that
            // frame's tick.
            auto event = c.events.begin();
            for (int64_t n = 0; n < c.frames; ++n)
            {
                for (; event != c.events.end() && event->at == n; ++event)
                {
                    if (event->kind == BankEvent::Rates)
                    {
                        lo = event->loRate;
                        hi = event->hiRate;
                        bank.setRates(lo, hi);
                    }
                    else
                    {
                        // "skipping" means frozen with the fade-out finished. Unfreezing from
                        // there, and not mid-fade, calls clearTarget on the reference.
                        const bool skipping = frozen && !bank.bypassFadeInProgress();
                        bank.setFreezeBypass(event->on);
                        if (skipping && !event->on)
                            reference.clearTarget();
                        frozen = event->on;
                    }
                    // The reference follows the bank after each event and again after each tick,
                    // so it tracks crossfade and bypass state at every step.
                    reference.follow(bank, lo < 1.0f, hi < 1.0f);
                }
                bank.tick();
                reference.follow(bank, lo < 1.0f, hi < 1.0f);
                for (int32_t ch = 0; ch < shape.channels; ++ch)
                {
                    for (int32_t j = 0; j < shape.lines; ++j)
                        input[static_cast<size_t>(j)] = pathInput(c, random, n, j);
                    got = input;
                    expected = input;
                    bank.process(got.data(), ch);
                    reference.process(bank, frozen, expected.data(), ch);
                    for (int32_t j = 0; j < shape.lines; ++j)
                    {
                        const auto k = static_cast<size_t>(j);
                        // Comparing bit patterns means NaN outputs match only if their bits match,
                        // and +0 and −0 count as different.
                        ASSERT_EQ(std::bit_cast<uint32_t>(got[k]), std::bit_cast<uint32_t>(expected[k]))
                            << "sample " << n << ", channel " << ch << ", line " << j << " of " << shape.lines
                            << (vectors == DecayFilterBank::Vectors::Widest ? ", widest" : ", baseline")
                            << " vectors: " << got[k] << " instead of " << expected[k];
                    }
                }
            }
        }
}

BankSettings withRates(float lo, float hi)
{
    BankSettings s;
    s.loFrequency = 300.0f;
    s.hiFrequency = 2000.0f;
    s.loRate = lo;
    s.hiRate = hi;
    return s;
}

// Shelf gains at the 1e-6 floor: with an input that all but cancels the 1e-20
// input offset, outputs settle far below the level at which they are written as 0.
BankSettings tinyShelves()
{
    BankSettings s;
    s.feedbackGain = -0.0039f;
    s.loRate = 0.05f;
    s.hiRate = 0.05f;
    s.loFrequency = 20000.0f;
    return s;
}

// The fields after the frame count are hostile, quietFrom and quietLevel. LowHighBelowFlushLevel
// goes quiet at frame 500 on a constant −1e−20, and LowHighSilentTail on 0. In Crossfades, the
// event at 1500 falls inside the 4800-frame fade that started at 200.
INSTANTIATE_TEST_SUITE_P(
    Paths, MatchesReferenceTest,
    ::testing::Values(
        PathCase{"None", withRates(1.0f, 1.0f), {}, 600, true},
        PathCase{"Low", withRates(0.5f, 1.0f), {}, 1500},
        PathCase{"High", withRates(1.0f, 0.3f), {}, 1500},
        PathCase{"LowHigh", withRates(0.5f, 0.3f), {}, 1500},
        PathCase{"LowHighHostile", withRates(0.5f, 0.3f), {}, 6000, true},
        PathCase{"LowHighSilentTail", tinyShelves(), {}, 6000, false, 500},
        PathCase{"LowHighBelowFlushLevel", tinyShelves(), {}, 6000, false, 500, -1e-20f},
        // Both sections to high only, a change during that crossfade (one more
        // follows), then off altogether and back.
        PathCase{"Crossfades",
                 withRates(0.5f, 0.3f),
                 {{200, BankEvent::Rates, 1.0f, 0.2f},
                  {1500, BankEvent::Rates, 0.4f, 1.0f},
                  {11000, BankEvent::Rates, 1.0f, 1.0f},
                  {16000, BankEvent::Rates, 0.6f, 0.5f}},
                 21500,
                 true},
        // A fade-out reversed midway, a complete fade-out, the bypassed lines, the
        // fade back in; then a crossfade that starts during a bypass fade.
        PathCase{"BypassFades",
                 withRates(0.5f, 0.3f),
                 {{200, BankEvent::Freeze, 1.0f, 1.0f, true},
                  {1200, BankEvent::Freeze, 1.0f, 1.0f, false},
                  {6000, BankEvent::Freeze, 1.0f, 1.0f, true},
                  {11000, BankEvent::Freeze, 1.0f, 1.0f, false},
                  {17000, BankEvent::Freeze, 1.0f, 1.0f, true},
                  {17500, BankEvent::Rates, 1.0f, 0.2f},
                  {18500, BankEvent::Freeze, 1.0f, 1.0f, false}},
                 25000,
                 true}),
    [](const ::testing::TestParamInfo<PathCase>& p) { return std::string(p.param.name); });

TEST(DecayFilterBankTest, ReportsWhetherItUsesWideVectors)
{
    const DecayFilterBank baseline(DecayFilterBank::Vectors::Baseline);
    EXPECT_FALSE(baseline.usesWideVectors());
    const DecayFilterBank widest;
    // The default construction uses the widest vectors, which here means wide vectors exactly when
    // the CPU reports AVX2.
    EXPECT_EQ(widest.usesWideVectors(), __builtin_cpu_supports("avx2") != 0);
}

// ---- coefficient crossfades ----

TEST(DecayFilterBankTest, CrossfadeLastsATenthOfASecond)
{
    for (float rate : {44100.0f, 48000.0f, 96000.0f})
    {
        DecayFilterBank bank;
        // BankSettings{rate} sets only the first member. The fade must take sampleRate/10 ticks:
        // 4410, 4800 and 9600.
        configure(bank, BankSettings{rate});
        bank.setRates(0.5f, 0.5f);
        ASSERT_TRUE(bank.crossfadeRunning());
        EXPECT_NEAR(ticksUntilSteady(bank), rate / 10.0f, 1.0f) << rate;
    }
}

// A setting change mid-tone fades between the filters: no step in the output
// beyond what the tone itself makes from one sample to the next.
TEST(DecayFilterBankTest, CrossfadeMakesNoClick)
{
    BankSettings s;
    s.loRate = 1.0f;
    s.hiRate = 1.0f;
    s.hiFrequency = 200.0f;
    s.feedbackGain = -0.2f;
    DecayFilterBank bank;
    configure(bank, s);
    const double frequency = 1000.0;
    auto tone = [&](int64_t n) { return sine(n, frequency, 48000.0); };
    auto out = run(bank, 1, 16, 1000, tone, 15);
    bank.setRates(1.0f, 0.05f); // a strong high cut fades in
    // Each run's frame index starts at 0, so offsetting by 1000 continues the tone's phase.
    const auto after = run(bank, 1, 16, 9600, [&](int64_t n) { return tone(n + 1000); }, 15);
    out.insert(out.end(), after.begin(), after.end());
    float largestStep = 0.0f;
    for (size_t i = 1; i < out.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(out[i] - out[i - 1]));
    // At 1 kHz and 48 kHz the tone's own steepest step is 0.5·2π·1000/48000 ≈ 0.0654. The output
    // may exceed it by 2% at most.
    const double toneStep = 0.5 * 2.0 * kPi * frequency / 48000.0;
    EXPECT_LT(largestStep, 1.02 * toneStep);
    // ... and the tone did get quieter.
    EXPECT_LT(decayfilters::toneAmplitude({out.end() - 480, out.end()}, 10), 0.05);
}

// Two changes during a crossfade: the running crossfade keeps its coefficients,
// exactly one more crossfade follows, with the later values.
TEST(DecayFilterBankTest, ChangesDuringACrossfadeApplyWhenItEnds)
{
    BankSettings s;
    DecayFilterBank bank;
    configure(bank, s);
    const int32_t first = bank.currentSetIndex();
    bank.setFrequencies(100.0f, 1000.0f);
    // A change designs a second coefficient set as the target while the current set keeps playing.
    const int32_t fadingIn = bank.targetSetIndex();
    ASSERT_NE(fadingIn, first);
    const auto firstTarget = biquadOf(bank, Band::High, fadingIn, 0);

    for (int n = 0; n < 1000; ++n)
        bank.tick();
    // Both changes arrive 1000 ticks into the 4800-tick fade, so they must wait without touching
    // the fading-in set.
    bank.setFrequencies(100.0f, 2000.0f);
    bank.setRates(1.0f, 0.1f);
    EXPECT_EQ(bank.targetSetIndex(), fadingIn);
    EXPECT_EQ(biquadOf(bank, Band::High, fadingIn, 0), firstTarget);

    // The first crossfade ends and the pending one starts in the same sample.
    int32_t ticks = 0;
    while (bank.currentSetIndex() != fadingIn)
    {
        bank.tick();
        ++ticks;
    }
    // The 1000 earlier ticks plus those counted here make up the full 4800 of the first fade. The
    // pending fade then needs its own full 4800.
    EXPECT_NEAR(ticks + 1000, 4800, 1);
    EXPECT_TRUE(bank.crossfadeRunning());
    EXPECT_NEAR(ticksUntilSteady(bank), 4800, 1);

    BankSettings later = s;
    later.hiFrequency = 2000.0f;
    later.hiRate = 0.1f;
    for (int32_t line : {0, 15})
        EXPECT_EQ(biquadOf(bank, Band::High, bank.currentSetIndex(), line), designedFor(later, Band::High, line));
}

struct ChangeCase
{
    const char* name;
    void (*change)(DecayFilterBank&);
};

class SettingChangeTest : public ::testing::TestWithParam<ChangeCase>
{
};

TEST_P(SettingChangeTest, StartsACrossfade)
{
    DecayFilterBank bank;
    configure(bank, BankSettings{});
    // Each change differs from the configured value, so a crossfade must start. This holds even
    // for mode 7, which the bank does not know.
    GetParam().change(bank);
    EXPECT_TRUE(bank.crossfadeRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SettingChangeTest,
    ::testing::Values(ChangeCase{"FeedbackGain", [](DecayFilterBank& b) { b.setFeedbackGain(-0.5f); }},
                      ChangeCase{"Frequencies", [](DecayFilterBank& b) { b.setFrequencies(100.0f, 151.0f); }},
                      ChangeCase{"Rates", [](DecayFilterBank& b) { b.setRates(0.9f, 0.3f); }},
                      ChangeCase{"ToneMode", [](DecayFilterBank& b) { b.setSpreadMode(1); }},
                      ChangeCase{"UnknownMode", [](DecayFilterBank& b) { b.setSpreadMode(7); }}),
    [](const ::testing::TestParamInfo<ChangeCase>& p) { return std::string(p.param.name); });

TEST(DecayFilterBankTest, UnchangedSettingsStartNoCrossfade)
{
    const BankSettings s;
    DecayFilterBank bank;
    configure(bank, s);
    // Handing back every value configure already applied must start no fade.
    bank.setFrequencies(s.loFrequency, s.hiFrequency);
    bank.setRates(s.loRate, s.hiRate);
    bank.setSpreadMode(s.spreadMode);
    bank.setFeedbackGain(s.feedbackGain);
    EXPECT_FALSE(bank.crossfadeRunning());
}

TEST(DecayFilterBankTest, UnknownModeKeepsTheSpread)
{
    BankSettings s;
    s.spreadMode = 1;
    DecayFilterBank bank;
    configure(bank, s);
    // Mode 5 is unknown. After its fade the high section must still equal the mode-1 design.
    bank.setSpreadMode(5);
    ticksUntilSteady(bank);
    EXPECT_EQ(biquadOf(bank, Band::High, bank.currentSetIndex(), 0), designedFor(s, Band::High, 0));
}

// ---- freeze bypass ----

class FreezeBypassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both rates are below 1, so both sections filter and the bypass visibly changes the
        // output.
        BankSettings s;
        s.hiRate = 0.05f;
        s.loRate = 0.2f;
        configure(bank, s);
        bank.setBypassFadeOutCoefficient(kFadeOut);
    }

    // This is the per-tick factor of the fade-out.
    static constexpr float kFadeOut = 0.998f;
    DecayFilterBank bank;
};

TEST_F(FreezeBypassTest, FadesOutThenPassesLinesBitForBit)
{
    bank.setFreezeBypass(true);
    float previous = bank.bypassLevel();
    int32_t ticks = 0;
    while (bank.bypassFadeInProgress())
    {
        bank.tick();
        ++ticks;
        // The level must fall strictly on every tick of the fade.
        ASSERT_LT(bank.bypassLevel(), previous);
        previous = bank.bypassLevel();
    }
    // ln 0.001 / ln 0.998 ≈ 3450 ticks to fall from 1 to the 0.001 floor.
    EXPECT_NEAR(ticks, std::log(0.001) / std::log(static_cast<double>(kFadeOut)), 2.0);
    EXPECT_FLOAT_EQ(bank.bypassLevel(), 0.001f);

    std::vector<float> in(16);
    for (int n = 0; n < 100; ++n)
    {
        bank.tick();
        // Each line gets a differently phased 3 kHz tone. Once bypassed, all of them pass exactly.
        for (size_t j = 0; j < in.size(); ++j)
            in[j] = sine(n + static_cast<int64_t>(j), 3000.0, 48000.0);
        std::vector<float> values = in;
        bank.process(values.data(), 0);
        ASSERT_EQ(values, in);
    }
}

TEST_F(FreezeBypassTest, FadesBackInOverATenthOfASecond)
{
    bank.setFreezeBypass(true);
    while (bank.bypassFadeInProgress())
        bank.tick();
    bank.setFreezeBypass(false);
    int32_t ticks = 0;
    while (bank.bypassFadeInProgress())
    {
        bank.tick();
        ++ticks;
    }
    // The fade-in takes 4800 ticks at 48 kHz and ends at exactly 1.
    EXPECT_NEAR(ticks, 4800, 2);
    EXPECT_EQ(bank.bypassLevel(), 1.0f);
    // Filtering again: a high tone is cut hard.
    const auto out = run(bank, 2, 16, 4800, [](int64_t n) { return sine(n, 8000.0, 48000.0); }, 15);
    // The last 480 samples are 80 periods of 8 kHz. With hiRate 0.05 the tone must come out below
    // 0.1, against the input's 0.5.
    EXPECT_LT(decayfilters::toneAmplitude({out.end() - 480, out.end()}, 80), 0.1);
}

TEST_F(FreezeBypassTest, SwitchingBackMidFadeReversesFromTheLevelReached)
{
    bank.setFreezeBypass(true);
    for (int n = 0; n < 500; ++n)
        bank.tick();
    const float reached = bank.bypassLevel();
    bank.setFreezeBypass(false);
    bank.tick();
    // The fade-in starts from the level reached, rising less than 1% in its first tick instead of
    // jumping back.
    EXPECT_GT(bank.bypassLevel(), reached);
    EXPECT_LT(bank.bypassLevel(), reached * 1.01f);
    while (bank.bypassFadeInProgress())
        bank.tick();
    EXPECT_EQ(bank.bypassLevel(), 1.0f);
}

// Freeze switched on and off again quickly while a tone plays: the filtered
// part keeps its state, so the output has no step beyond the tone's own.
TEST_F(FreezeBypassTest, QuickToggleMakesNoClick)
{
    const double frequency = 200.0;
    auto tone = [&](int64_t n) { return sine(n, frequency, 48000.0); };
    auto out = run(bank, 2, 16, 4800, tone, 15);
    bank.setFreezeBypass(true);
    // Freeze goes off 500 ticks into the fade-out. The offsets 4800 and 5300 keep the tone's phase
    // continuous across the three runs.
    const auto fading = run(bank, 2, 16, 500, [&](int64_t n) { return tone(n + 4800); }, 15);
    bank.setFreezeBypass(false);
    const auto back = run(bank, 2, 16, 4800, [&](int64_t n) { return tone(n + 5300); }, 15);
    out.insert(out.end(), fading.begin(), fading.end());
    out.insert(out.end(), back.begin(), back.end());
    float largestStep = 0.0f;
    for (size_t i = 1; i < out.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(out[i] - out[i - 1]));
    // The bound is 5% above the 200 Hz tone's own steepest step, 0.5·2π·200/48000 ≈ 0.0131.
    EXPECT_LT(largestStep, 1.05 * 0.5 * 2.0 * kPi * frequency / 48000.0);
}

TEST_F(FreezeBypassTest, ResetWhileFrozenGoesStraightToBypassed)
{
    bank.setFreezeBypass(true);
    // A reset while frozen skips the fade and lands on the 0.001 floor. The next frame passes
    // channel 1 unchanged.
    bank.reset();
    EXPECT_FALSE(bank.bypassFadeInProgress());
    EXPECT_FLOAT_EQ(bank.bypassLevel(), 0.001f);
    std::vector<float> in(16, 0.25f);
    std::vector<float> values = in;
    bank.tick();
    bank.process(values.data(), 1);
    EXPECT_EQ(values, in);
}

TEST_F(FreezeBypassTest, SettingsChangedWhileBypassedAreDesignedAndCompleted)
{
    bank.setFreezeBypass(true);
    while (bank.bypassFadeInProgress())
        bank.tick();
    // Even while bypassed, a rate change starts its crossfade. Once unfrozen, the new rates of 1
    // pass values exactly.
    bank.setRates(1.0f, 1.0f);
    EXPECT_TRUE(bank.crossfadeRunning());
    ticksUntilSteady(bank);
    bank.setFreezeBypass(false);
    while (bank.bypassFadeInProgress())
        bank.tick();
    std::vector<float> in(16, 0.3f);
    std::vector<float> values = in;
    bank.process(values.data(), 0);
    EXPECT_EQ(values, in); // both sections now off
}

// ---- reset and counts ----

TEST(DecayFilterBankTest, ResetClearsFilterState)
{
    BankSettings s;
    s.loRate = 0.3f;
    s.loFrequency = 40.0f;
    auto impulse = [](int64_t n) { return n == 0 ? 1.0f : 0.0f; };
    DecayFilterBank fresh;
    configure(fresh, s);
    const auto expected = run(fresh, 2, 16, 2000, impulse, 15);

    DecayFilterBank used;
    configure(used, s);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    run(used, 2, 16, 3000, [&](int64_t) { return noise(random); });
    used.setFrequencies(60.0f, 500.0f); // leave a crossfade and a pending change behind
    used.setFrequencies(40.0f, 150.0f);
    // reset must discard the noise history, the running fade and the queued change. Only then does
    // the impulse response match bit for bit.
    used.reset();
    EXPECT_FALSE(used.crossfadeRunning());
    EXPECT_EQ(run(used, 2, 16, 2000, impulse, 15), expected);
}

TEST(DecayFilterBankTest, CountChangesZeroStateWithoutCrossfade)
{
    for (bool changeLines : {false, true})
    {
        BankSettings s;
        DecayFilterBank bank;
        configure(bank, s);
        run(bank, 2, 16, 500, [](int64_t) { return 0.8f; });
        bank.setRates(0.5f, 0.5f);
        ASSERT_TRUE(bank.crossfadeRunning());
        // A count change mid-fade ends the fade at once. The bank then matches a fresh bank with
        // the new count and the rates that were fading in, despite the constant 0.8 fed before.
        if (changeLines)
            bank.setNumLines(8);
        else
            bank.setNumChannels(3);
        EXPECT_FALSE(bank.crossfadeRunning());

        BankSettings after = s;
        after.loRate = 0.5f;
        after.hiRate = 0.5f;
        after.lines = changeLines ? 8 : 16;
        after.channels = changeLines ? 2 : 3;
        DecayFilterBank fresh;
        configure(fresh, after);
        auto impulse = [](int64_t n) { return n == 0 ? 1.0f : 0.0f; };
        EXPECT_EQ(run(bank, after.channels, after.lines, 300, impulse, 7),
                  run(fresh, after.channels, after.lines, 300, impulse, 7));
    }
}

// ---- hostile input ----

struct HostileCase
{
    const char* name;
    float lo;
    float hi;
    float loRate;
    float hiRate;
    float gain;
    BankSettings equivalent; // what the bank must design instead
};

class HostileSettingTest : public ::testing::TestWithParam<HostileCase>
{
};

TEST_P(HostileSettingTest, BecomesDefaultOrClampedValue)
{
    const HostileCase& c = GetParam();
    DecayFilterBank bank;
    configure(bank, BankSettings{});
    // The setters get the hostile values, and reset ends the fades they started, so the current
    // set holds the resulting design.
    bank.setFrequencies(c.lo, c.hi);
    bank.setRates(c.loRate, c.hiRate);
    bank.setFeedbackGain(c.gain);
    bank.reset();
    for (Band band : {Band::Low, Band::High})
    {
        // A section whose rate is off is not designed and not run.
        if ((band == Band::Low ? c.equivalent.loRate : c.equivalent.hiRate) >= 1.0f)
            continue;
        for (int32_t line : {0, 15})
        {
            const auto got = biquadOf(bank, band, bank.currentSetIndex(), line);
            for (double v : got)
                ASSERT_TRUE(std::isfinite(v));
            EXPECT_EQ(got, designedFor(c.equivalent, band, line));
        }
    }
}

// Going by BankSettings' member order, the out-of-range values become the nearest limits. 1e9 Hz
// becomes 20000 Hz, −50 Hz becomes 20 Hz, rates −3 and 7 become 0 and 1, and gain −40 becomes −1.
// Subnormal frequencies become 20 Hz, while subnormal rate and gain stay as given.
INSTANTIATE_TEST_SUITE_P(
    Inputs, HostileSettingTest,
    ::testing::Values(
        HostileCase{"NaN", kNaN, kNaN, kNaN, kNaN, kNaN, {48000.0f, 2, 16, 100.0f, 150.0f, 1.0f, 0.3f, 0, 1.0f}},
        HostileCase{"Inf", kInf, -kInf, -kInf, kInf, -kInf, {48000.0f, 2, 16, 100.0f, 150.0f, 1.0f, 0.3f, 0, 1.0f}},
        HostileCase{"OutOfRange", 1e9f, -50.0f, -3.0f, 7.0f, -40.0f,
                    {48000.0f, 2, 16, 20000.0f, 20.0f, 0.0f, 1.0f, 0, -1.0f}},
        HostileCase{"Denormal", 1e-40f, 3e-39f, 1e-42f, 0.5f, -1e-41f,
                    {48000.0f, 2, 16, 20.0f, 20.0f, 1e-42f, 0.5f, 0, -1e-41f}}),
    [](const ::testing::TestParamInfo<HostileCase>& p) { return std::string(p.param.name); });

TEST(DecayFilterBankTest, HostileRatesAndCountsAreRefused)
{
    DecayFilterBank bank;
    configure(bank, BankSettings{});
    // Every one of these rates must be ignored, so a fade still takes the 48 kHz count of 4800
    // ticks.
    for (float rate : {kNaN, kInf, 0.0f, -48000.0f, 1e12f})
        bank.setSampleRate(rate);
    bank.setRates(0.5f, 0.5f);
    EXPECT_NEAR(ticksUntilSteady(bank), 4800, 1); // still 48 kHz timing

    // NaN, 0, 1, 2 and −0.5 must all be refused. Whatever factor the bank already had stays, so
    // the fade-out still ends within 100000 ticks.
    for (float factor : {kNaN, 0.0f, 1.0f, 2.0f, -0.5f})
        bank.setBypassFadeOutCoefficient(factor);
    bank.setFreezeBypass(true);
    int32_t ticks = 0;
    while (bank.bypassFadeInProgress() && ticks < 100000)
    {
        bank.tick();
        ++ticks;
    }
    EXPECT_FALSE(bank.bypassFadeInProgress());

    bank.setNumChannels(-4);
    bank.setNumLines(1 << 30);
    // The buffer holds kMaxLines values, whatever line count the bank kept after the oversized
    // request.
    std::vector<float> values(DecayFilterBank::kMaxLines, 0.5f);
    bank.tick();
    bank.process(values.data(), 0); // no channel exists: nothing happens
    EXPECT_EQ(values[0], 0.5f);
    bank.setNumChannels(2);
    // With two channels, −1 and 2 are out of range and must leave the values untouched.
    bank.process(values.data(), -1);
    bank.process(values.data(), 2);
    EXPECT_EQ(values[0], 0.5f);
}

// A NaN, an infinity or a value beyond float range reaching the filters gives 0
// for that sample, and the line recovers at once instead of staying poisoned.
TEST(DecayFilterBankTest, NonFiniteInputNeitherPassesNorPoisonsTheFilter)
{
    BankSettings s;
    s.loRate = 0.4f;
    s.loFrequency = 300.0f;
    for (float hostile : {kNaN, kInf, -kInf, 3e38f})
    {
        DecayFilterBank bank;
        configure(bank, s);
        auto tone = [](int64_t n) { return sine(n, 440.0, 48000.0); };
        run(bank, 2, 16, 100, tone);
        const auto hit = run(bank, 2, 16, 1, [&](int64_t) { return hostile; }, 15);
        EXPECT_TRUE(std::isfinite(hit[0])) << hostile;
        const auto after = run(bank, 2, 16, 2000, tone, 15);
        for (float v : after)
            ASSERT_TRUE(std::isfinite(v)) << hostile;
        // The last 1200 samples are 11 periods of 440 Hz. An amplitude above 0.3 shows the tone
        // came back at once.
        EXPECT_GT(decayfilters::toneAmplitude({after.end() - 1200, after.end()}, 11), 0.3) << hostile;
    }
}

// ---- subnormal numbers ----

TEST(DecayFilterBankTest, LoudTailIntoSilenceLeavesNoSubnormal)
{
    BankSettings s;
    s.channels = 1;
    s.loRate = 0.1f;
    s.loFrequency = 20.0f;
    s.hiRate = 0.1f;
    s.hiFrequency = 20.0f;
    DecayFilterBank bank;
    configure(bank, s);
    std::mt19937 random(9);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    run(bank, 1, 16, 4800, [&](int64_t) { return noise(random); });
    // Twenty seconds of silence: long enough for an unguarded state to fall below
    // the smallest normal double.
    for (int32_t line : {0, 15})
    {
        const auto out = run(bank, 1, 16, 48000 * 10, [](int64_t) { return 0.0f; }, line);
        for (float v : out)
            ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL);
    }
    // This checks the bank's internal state as well as the outputs.
    EXPECT_FALSE(bank.hasSubnormalState());
}

TEST(DecayFilterBankTest, FloorLevelInputsGiveNoSubnormalOutput)
{
    DecayFilterBank bank;
    configure(bank, tinyShelves());
    for (float level : {1e-25f, -1e-25f, 1e-37f, 1e-40f, 0.0f})
    {
        const auto out = run(bank, 2, 16, 20000, [&](int64_t) { return level; }, 4);
        for (float v : out)
            ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL) << level;
    }
    EXPECT_FALSE(bank.hasSubnormalState());
}
} // namespace
