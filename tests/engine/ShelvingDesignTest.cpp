/*
 * Checks DecayFilterBank's shelving design: where each line's low and high corners land, the shelf
 * gains at DC and Nyquist, that the folded biquad equals its two-stage design, and that sections
 * stay stable over a wide grid of settings. Tests fill a BankSettings, apply it with the
 * decayfilters configure() helper, then read one section per band and line through section() for
 * currentSetIndex(). Corners are recovered from the denominator, and responses are evaluated on
 * the unit circle with the support helpers. The band-pass and single-section designers are checked
 * directly against their closed forms.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include <gtest/gtest.h>

#include "engine/DecayFilterBank.h"
#include "tests/engine/DecayFilterTestSupport.h"

namespace
{
using decayfilters::BankSettings;
using decayfilters::biquadResponse;
using decayfilters::configure;
using decayfilters::cornerFromDenominator;
using Band = DecayFilterBank::Band;

constexpr double kPi = std::numbers::pi;

// If section() fails, EXPECT_TRUE records the failure and the test goes on with a zero-initialised
// design.
DecayFilterBank::SectionDesign sectionOf(const DecayFilterBank& bank, Band band, int32_t line)
{
    DecayFilterBank::SectionDesign design{};
    EXPECT_TRUE(bank.section(band, bank.currentSetIndex(), line, design));
    return design;
}

// ---- corners spread over the lines ----

struct CornerCase
{
    const char* name;
    Band band;
    float frequency;
    int32_t spreadMode;
    float sampleRate;
    double line15;
    double line14;
    double line0;
};

class ShelvingCornerTest : public ::testing::TestWithParam<CornerCase>
{
};

TEST_P(ShelvingCornerTest, CornersFollowTheSpreadTable)
{
    const CornerCase& c = GetParam();
    BankSettings s;
    s.sampleRate = c.sampleRate;
    s.spreadMode = c.spreadMode;
    s.loRate = 0.5f;
    s.hiRate = 0.5f;
    (c.band == Band::Low ? s.loFrequency : s.hiFrequency) = c.frequency;
    DecayFilterBank bank;
    configure(bank, s);

    const double sr = c.sampleRate;
    // The tolerance is relative to the larger corner, for example 1e-9 × 18759.375 for HighRoom.
    const double tolerance = 1e-9 * std::max(c.line0, c.line15);
    EXPECT_NEAR(cornerFromDenominator(sectionOf(bank, c.band, 15).denominator, sr), c.line15, tolerance);
    EXPECT_NEAR(cornerFromDenominator(sectionOf(bank, c.band, 14).denominator, sr), c.line14, tolerance);
    EXPECT_NEAR(cornerFromDenominator(sectionOf(bank, c.band, 0).denominator, sr), c.line0, tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Spread, ShelvingCornerTest,
    ::testing::Values(CornerCase{"LowRoom", Band::Low, 100.0f, 0, 44100.0f, 100.0, 95.0, 25.0},
                      CornerCase{"LowTone", Band::Low, 100.0f, 1, 44100.0f, 100.0, 99.375, 90.625},
                      CornerCase{"LowAtBandEdge", Band::Low, 20.0f, 0, 48000.0f, 20.0, 20.0, 20.0},
                      CornerCase{"HighRoom", Band::High, 150.0f, 0, 48000.0f, 150.0, 1390.625, 18759.375},
                      CornerCase{"HighTone", Band::High, 4000.0f, 1, 48000.0f, 4000.0, 4125.0, 5875.0},
                      CornerCase{"HighAtBandEdge", Band::High, 20000.0f, 0, 48000.0f, 20000.0, 20000.0,
                                 20000.0}),
    [](const ::testing::TestParamInfo<CornerCase>& p) { return std::string(p.param.name); });

// Corners that would reach half the sample rate are held below it, so the
// prewarping stays defined; corners below the limit are untouched.
TEST(ShelvingDesignTest, CornersStayBelowNyquist)
{
    // Each case sets a corner near or above half its sample rate, either directly or through the
    // spread of the high corner.
    struct Case
    {
        float sampleRate;
        float lo;
        float hi;
    };
    for (const Case c : {Case{22050.0f, 20000.0f, 150.0f}, Case{32000.0f, 20000.0f, 150.0f},
                         Case{44100.0f, 20000.0f, 20000.0f}})
    {
        BankSettings s;
        s.sampleRate = c.sampleRate;
        s.loFrequency = c.lo;
        s.hiFrequency = c.hi;
        s.loRate = 0.5f;
        DecayFilterBank bank;
        configure(bank, s);
        const double limit = DecayFilterBank::kMaxCornerFraction * static_cast<double>(c.sampleRate);
        for (Band band : {Band::Low, Band::High})
            for (int32_t j = 0; j < 16; ++j)
            {
                const double corner = cornerFromDenominator(sectionOf(bank, band, j).denominator, c.sampleRate);
                // The relative slack of 1e-9 allows for recovering the corner from rounded
                // coefficients.
                EXPECT_LE(corner, limit * (1.0 + 1e-9)) << c.sampleRate << " line " << j;
                EXPECT_GT(corner, 19.0);
            }
    }
    // The default high corner of the shortest line (about 18.8 kHz) is kept at 48 kHz.
    DecayFilterBank bank;
    configure(bank, BankSettings{});
    // This corner lies below the limit at 48 kHz, so it must come out unchanged.
    EXPECT_NEAR(cornerFromDenominator(sectionOf(bank, Band::High, 0).denominator, 48000.0), 18759.375, 1e-5);
}

// ---- shelf gains at DC and Nyquist ----

struct GainCase
{
    float feedbackGain;
    float rate;
    double expectedShelf; // |g|^(1/rate - 1), floored at 1e-6
    float sampleRate;
    float frequency;
};

class ShelfGainTest : public ::testing::TestWithParam<GainCase>
{
};

TEST_P(ShelfGainTest, LowShelfAtDcAndHighShelfAtNyquist)
{
    const GainCase& c = GetParam();
    BankSettings s;
    s.sampleRate = c.sampleRate;
    s.feedbackGain = c.feedbackGain;
    s.loRate = c.rate;
    s.hiRate = c.rate;
    s.loFrequency = c.frequency;
    s.hiFrequency = c.frequency;
    DecayFilterBank bank;
    configure(bank, s);

    // The tolerance is 1e-6 relative plus 1e-12 absolute, and the same value is expected from both
    // bands.
    EXPECT_NEAR(bank.shelfGain(Band::Low, bank.currentSetIndex()), c.expectedShelf, 1e-6 * c.expectedShelf + 1e-12);
    EXPECT_NEAR(bank.shelfGain(Band::High, bank.currentSetIndex()), c.expectedShelf, 1e-6 * c.expectedShelf + 1e-12);
    for (int32_t j : {0, 7, 15})
    {
        const auto low = sectionOf(bank, Band::Low, j);
        const auto high = sectionOf(bank, Band::High, j);
        // Relative accuracy at DC is limited by the cancellation in 1 + a1 + a2 for very low corners.
        EXPECT_NEAR(std::abs(biquadResponse(low.biquad, 0.0)), c.expectedShelf, 2e-4 * c.expectedShelf);
        // A low shelf leaves Nyquist at unity and a high shelf leaves DC at unity; only the
        // shelved end carries the gain.
        EXPECT_NEAR(std::abs(biquadResponse(low.biquad, kPi)), 1.0, 1e-9);
        EXPECT_NEAR(std::abs(biquadResponse(high.biquad, 0.0)), 1.0, 1e-9);
        EXPECT_NEAR(std::abs(biquadResponse(high.biquad, kPi)), c.expectedShelf, 2e-4 * c.expectedShelf);
    }
}

// Worked: g = -0.5 with rate 0.25 gives 0.5^(4 - 1) = 0.125. Rate 0 makes the exponent unbounded
// and g = 0 makes the base zero, so both of those rows expect the 1e-6 floor; g = -1 gives exactly
// 1.
INSTANTIATE_TEST_SUITE_P(Shelves, ShelfGainTest,
                         ::testing::Values(GainCase{-0.9f, 0.5f, 0.9, 48000.0f, 500.0f},
                                           GainCase{-0.5f, 0.25f, 0.125, 44100.0f, 2000.0f},
                                           GainCase{-0.96f, 0.3f, 0.9091444, 96000.0f, 150.0f},
                                           GainCase{-0.99f, 0.1f, 0.9135172, 192000.0f, 20.0f},
                                           GainCase{-0.1f, 0.5f, 0.1, 22050.0f, 8000.0f},
                                           GainCase{-0.9f, 0.0f, 1e-6, 48000.0f, 1000.0f},
                                           GainCase{0.0f, 0.5f, 1e-6, 48000.0f, 1000.0f},
                                           GainCase{-1.0f, 0.2f, 1.0, 48000.0f, 1000.0f}));

// With the shelf gain of the decay law, a pass through the loop in the shelved
// band has gain |g|^(1/rate).
TEST(ShelvingDesignTest, LoopGainInShelvedBandFollowsTheRate)
{
    for (float g : {-0.3f, -0.8f, -0.999f})
        for (float rate : {0.2f, 0.5f, 0.9f})
        {
            BankSettings s;
            s.feedbackGain = g;
            s.loRate = rate;
            s.hiRate = rate;
            DecayFilterBank bank;
            configure(bank, s);
            const double expected = std::pow(std::fabs(static_cast<double>(g)), 1.0 / static_cast<double>(rate));
            // Worked: g = -0.8 with rate 0.5 gives a shelf of 0.8^(2 - 1) = 0.8, and 0.8 × 0.8 =
            // 0.64 = 0.8^(1/0.5).
            EXPECT_NEAR(std::fabs(static_cast<double>(g)) * bank.shelfGain(Band::Low, bank.currentSetIndex()), expected, 1e-5 * expected);
        }
}

// ---- the folded section has the designed response ----

TEST(ShelvingDesignTest, RealisedSectionHasTheDesignedResponse)
{
    // The fixed seed keeps all 60 trials repeatable; corners are drawn log-uniformly between 20 Hz
    // and 20 kHz.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> logFrequency(std::log(20.0f), std::log(20000.0f));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int trial = 0; trial < 60; ++trial)
    {
        BankSettings s;
        s.sampleRate = std::array{22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f}[static_cast<size_t>(trial % 5)];
        s.loFrequency = std::exp(logFrequency(random));
        s.hiFrequency = std::exp(logFrequency(random));
        s.loRate = unit(random) * 0.99f;
        s.hiRate = unit(random) * 0.99f;
        // The feedback gain is drawn in (-1, 0] and the rates stay below 0.99.
        s.feedbackGain = -unit(random);
        s.spreadMode = trial % 2;
        DecayFilterBank bank;
        configure(bank, s);
        for (Band band : {Band::Low, Band::High})
        {
            // Stage 2 divides by the fixed double zero of stage 1.
            const double zeroSign = band == Band::Low ? -1.0 : 1.0;
            for (int32_t j = 0; j < 16; ++j)
            {
                const auto d = sectionOf(bank, band, j);
                // Arrays follow the b0, b1, b2, a1, a2 layout that biquad[3] and biquad[4] rely on
                // as the denominator elsewhere; stage 1's numerator is symmetric, so numerator[0]
                // serves as both b0 and b2.
                const double stage1[5] = {d.numerator[0], d.numerator[1], d.numerator[0], d.denominator[0],
                                          d.denominator[1]};
                // The denominator 1 + 2·zeroSign·z⁻¹ + z⁻² is (1 - z⁻¹)² for the low band and (1 +
                // z⁻¹)² for the high band: a double zero at DC or at Nyquist.
                const double stage2[5] = {d.inverse[0], d.inverse[1], d.inverse[2], 2.0 * zeroSign, 1.0};
                for (double fraction : {0.001, 0.01, 0.05, 0.2, 0.45, 0.8, 0.99})
                {
                    const double omega = fraction * kPi;
                    const auto designed = biquadResponse(stage1, omega) * biquadResponse(stage2, omega);
                    const auto realised = biquadResponse(d.biquad, omega);
                    // Complex values are compared, so phase as well as magnitude must match,
                    // within 1e-8 of |designed|.
                    EXPECT_NEAR(std::abs(realised - designed), 0.0, 1e-8 * std::abs(designed))
                        << "trial " << trial << " line " << j << " at " << fraction;
                }
            }
        }
    }
}

TEST(ShelvingDesignTest, UnitShelfGainIsFlat)
{
    BankSettings s;
    // With g = -1, |g|^(1/rate - 1) is 1, so the test expects unity magnitude from DC to Nyquist
    // in both bands.
    s.feedbackGain = -1.0f;
    s.loRate = 0.5f;
    s.hiRate = 0.5f;
    s.loFrequency = 300.0f;
    s.hiFrequency = 3000.0f;
    DecayFilterBank bank;
    configure(bank, s);
    for (Band band : {Band::Low, Band::High})
        for (double fraction : {0.0, 0.003, 0.1, 0.5, 1.0})
            EXPECT_NEAR(std::abs(biquadResponse(sectionOf(bank, band, 3).biquad, fraction * kPi)), 1.0, 1e-9);
}

// ---- stability over every setting and sample rate ----

TEST(ShelvingDesignTest, EverySectionIsStableOverTheSettingGrid)
{
    // The grid covers 8 × 2 × 2 × 6 × 6 × 4 × 5 = 23040 bank configurations, each checked on every
    // line of both bands.
    const float rates[] = {0.0f, 0.01f, 0.3f, 0.99f};
    const float frequencies[] = {20.0f, 150.0f, 2000.0f, 11025.0f, 16000.0f, 20000.0f};
    // The ends 0 and -1 match the floored and unity shelf cases of the gain test.
    const float gains[] = {0.0f, -0.0038795f, -0.5f, -0.999999f, -1.0f};
    const float sampleRates[] = {22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f};
    double worstRadius = 0.0;
    for (float sr : sampleRates)
        for (int32_t lines : {8, 16})
            for (int32_t mode : {0, 1})
                for (float lo : frequencies)
                    for (float hi : frequencies)
                        for (float rate : rates)
                            for (float g : gains)
                            {
                                DecayFilterBank bank;
                                configure(bank, BankSettings{sr, 1, lines, lo, hi, rate, rate, mode, g});
                                for (Band band : {Band::Low, Band::High})
                                    for (int32_t j = 0; j < lines; ++j)
                                    {
                                        const auto d = sectionOf(bank, band, j);
                                        for (double c : d.biquad)
                                            ASSERT_TRUE(std::isfinite(c));
                                        // Pole radius from a1 and a2 (biquad[3] and biquad[4]);
                                        // every section must keep it below 1.
                                        const double radius = decayfilters::rootRadius(d.biquad[3], d.biquad[4]);
                                        worstRadius = std::max(worstRadius, radius);
                                        ASSERT_LT(radius, 1.0) << "sr " << sr << " lo " << lo << " hi " << hi
                                                               << " rate " << rate << " g " << g << " line " << j;
                                    }
                            }
    // Printed for information only; the assertion above is what fails the test.
    std::printf("largest pole radius over the grid: %.9f\n", worstRadius);
}

// The settings that used to blow up: the default high corners at low sample
// rates and a high "Lo Decay Freq" below 40 kHz. Noise through them stays bounded.
TEST(ShelvingDesignTest, NoiseThroughHighCornersAtLowRatesStaysBounded)
{
    struct Case
    {
        float sampleRate;
        float lo;
        float hi;
        float loRate;
    };
    // The last two cases put the low corner at 20 kHz with a lower low rate.
    for (const Case c : {Case{22050.0f, 100.0f, 150.0f, 1.0f}, Case{32000.0f, 100.0f, 150.0f, 1.0f},
                         Case{32000.0f, 20000.0f, 150.0f, 0.2f}, Case{22050.0f, 20000.0f, 20000.0f, 0.2f}})
    {
        DecayFilterBank bank;
        // Positional BankSettings: sample rate, 1, 16 lines, low and high corners, low rate, high
        // rate 0.3, spread mode 0, feedback -0.9.
        configure(bank, BankSettings{c.sampleRate, 1, 16, c.lo, c.hi, c.loRate, 0.3f, 0, -0.9f});
        std::mt19937 random(3);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        float peak = 0.0f;
        for (int32_t line = 0; line < 16; line += 5)
        {
            const auto out = decayfilters::run(bank, 1, 16, static_cast<int64_t>(c.sampleRate),
                                               [&](int64_t) { return noise(random); }, line);
            for (float v : out)
                peak = std::max(peak, std::fabs(v));
        }
        // The input stays within ±1, so a peak below 4 bounds how far the path can amplify it.
        EXPECT_LT(peak, 4.0f) << c.sampleRate;
    }
}

// ---- the offered band-pass ----

TEST(ShelvingDesignTest, BandpassPassesCentreAndHalvesPowerAtEdges)
{
    const DecayFilterBank bank;
    // Edges are prewarped as tan(π·f / fs): a is 500 Hz at 48 kHz and b is 2000 Hz.
    const double a = std::tan(kPi * 500.0 / 48000.0);
    const double b = std::tan(kPi * 2000.0 / 48000.0);
    double numerator[5];
    double denominator[5];
    bank.designBandpass(a, b, numerator, denominator);
    // Maps a prewarped value back to ω = 2·atan(x) and evaluates the 5-coefficient ratio at z⁻¹ =
    // e^(-jω).
    auto magnitudeAt = [&](double prewarped) {
        const std::complex<double> zInverse = std::polar(1.0, -2.0 * std::atan(prewarped));
        return std::abs(decayfilters::polynomialAt(numerator, 5, zInverse) /
                        decayfilters::polynomialAt(denominator, 5, zInverse));
    };
    // The unity peak sits at the geometric mean of the prewarped edges, not of the edge
    // frequencies.
    EXPECT_NEAR(magnitudeAt(std::sqrt(a * b)), 1.0, 1e-9);
    // sqrt(0.5) in magnitude is half power, about -3 dB.
    EXPECT_NEAR(magnitudeAt(a), std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(magnitudeAt(b), std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(magnitudeAt(0.0), 0.0, 1e-12);
    // Exact equalities: the numerator has no z⁻¹ term, and its z⁻² term is -2·b0.
    EXPECT_EQ(numerator[1], 0.0);
    EXPECT_EQ(numerator[2], -2.0 * numerator[0]);
}

TEST(ShelvingDesignTest, SectionOperationsMatchTheirFilters)
{
    const DecayFilterBank bank;
    const double x = std::tan(kPi * 1000.0 / 48000.0);
    // Shared Butterworth normaliser; the denominator's last coefficient uses the same terms with
    // the √2·x sign flipped.
    const double norm = 1.0 + std::sqrt(2.0) * x + x * x;
    double numerator[2];
    double denominator[2];
    double inverse[3];
    bank.designHighpassSection(x, numerator, denominator);
    // Only b0 and b1 are stored; b0 = 1/norm and b1 = -2/norm.
    EXPECT_NEAR(numerator[0], 1.0 / norm, 1e-15);
    EXPECT_NEAR(numerator[1], -2.0 / norm, 1e-15);
    EXPECT_NEAR(denominator[0], 2.0 * (x * x - 1.0) / norm, 1e-15);
    EXPECT_NEAR(denominator[1], (1.0 - std::sqrt(2.0) * x + x * x) / norm, 1e-15);
    bank.designLowpassSection(x, numerator, denominator);
    EXPECT_NEAR(numerator[0], x * x / norm, 1e-15);
    EXPECT_NEAR(numerator[1], 2.0 * x * x / norm, 1e-15);
    bank.designInverseLowpassSection(x, inverse);
    // Multiplied by the lowpass b0, the inverse gives 1, a1, a2, so its coefficients are the
    // lowpass denominator divided by b0.
    EXPECT_NEAR(inverse[0] * numerator[0], 1.0, 1e-12);
    EXPECT_NEAR(inverse[1] * numerator[0], denominator[0], 1e-12);
    EXPECT_NEAR(inverse[2] * numerator[0], denominator[1], 1e-12);
    bank.designInverseHighpassSection(x, inverse);
    // The inverse highpass leads with norm, the reciprocal of the highpass b0 = 1/norm.
    EXPECT_NEAR(inverse[0], norm, 1e-12);
}
} // namespace
