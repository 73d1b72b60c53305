#include "engine/FeedbackGainCalibration.h"
#include "engine/FeedbackGainTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct GridPoint
{
    int32_t i;
    int32_t j;
    int32_t k;
};

void PrintTo(const GridPoint& p, std::ostream* os)
{
    *os << "decay " << p.i << " size " << p.j << " wet " << p.k;
}

// The table's own settings at a grid point.
CalibrationRoom roomAt(const GridPoint& p)
{
    CalibrationRoom room;
    room.decayTimeS = kGainDecayTimesS[static_cast<size_t>(p.i)];
    room.roomSizeM = kGainRoomSizesM[static_cast<size_t>(p.j)];
    room.wetness = kGainWetnesses[static_cast<size_t>(p.k)];
    return room;
}

class Recalibration : public ::testing::TestWithParam<GridPoint>
{
};

// The bisection ends with the window peak within 0.1 dB of -60 dB.
TEST_P(Recalibration, LandsInTheTargetWindow)
{
    const CalibrationRoom room = roomAt(GetParam());
    const float gain = calibrateFeedbackGain(room, -60.0f);
    EXPECT_LT(gain, 0.0f);
    EXPECT_GT(gain, -1.0f);
    const float peakDb = 20.0f * std::log10(measureWindowPeak(room, gain));
    EXPECT_NEAR(peakDb, -60.0f, 0.1f);
}

// The stored table is what the generator makes: the calibration at these
// settings, anchored to the reference gains (the calibration's own value at
// the anchors is stored beside the table).
TEST_P(Recalibration, ReproducesTheStoredTable)
{
    const GridPoint p = GetParam();
    const float calibrated = toSevenDigits(calibrateFeedbackGain(roomAt(p), -60.0f));
    const float stored = kFeedbackGainTable16[static_cast<size_t>(gainTableIndex(p.i, p.j, p.k))];
    EXPECT_LE(ulpDistance(anchoredGain(calibrated, p.i, p.j, p.k, kCalibratedAnchorGains), stored), 2);
    const int32_t anchor = anchorIndex(p.i, p.j, p.k);
    if (anchor >= 0)
    {
        EXPECT_LE(ulpDistance(calibrated, kCalibratedAnchorGains[static_cast<size_t>(anchor)]), 2);
    }
}

// Short decays only: each calibration runs a fresh reverb some twenty times.
INSTANTIATE_TEST_SUITE_P(ShortDecays, Recalibration,
                         ::testing::Values(GridPoint{0, 0, 0}, GridPoint{0, 7, 7}, GridPoint{0, 14, 14},
                                           GridPoint{0, 3, 5}, GridPoint{1, 10, 2}, GridPoint{2, 1, 12}));

TEST(FeedbackGainAnchoring, MeetsTheReferencesAtTheAnchors)
{
    std::array<float, kAnchorCount> calibrated{};
    for (size_t n = 0; n < calibrated.size(); ++n)
        calibrated[n] = kReferenceFeedbackGains[n] * 0.9f;
    for (int32_t a = 0; a < 3; ++a)
        for (int32_t b = 0; b < 3; ++b)
            for (int32_t c = 0; c < 3; ++c)
            {
                const int32_t i = kAnchorDecayKeys[static_cast<size_t>(a)];
                const int32_t j = kAnchorSizeKeys[static_cast<size_t>(b)];
                const int32_t k = kAnchorWetnessKeys[static_cast<size_t>(c)];
                const int32_t n = anchorIndex(i, j, k);
                ASSERT_EQ(n, (a * 3 + b) * 3 + c);
                EXPECT_EQ(anchoredGain(calibrated[static_cast<size_t>(n)], i, j, k, calibrated),
                          kReferenceFeedbackGains[static_cast<size_t>(n)]);
            }
    EXPECT_EQ(anchorIndex(1, 0, 0), -1);
    EXPECT_EQ(anchorIndex(0, 0, 3), -1);
}

TEST(FeedbackGainAnchoring, CorrectionIsInterpolatedBetweenAnchors)
{
    // A calibration that already meets the references needs no correction.
    EXPECT_EQ(anchoredGain(-0.5f, 3, 4, 9, kReferenceFeedbackGains), -0.5f);

    // A uniform offset at every anchor moves every entry by that offset.
    std::array<float, kAnchorCount> calibrated{};
    for (size_t n = 0; n < calibrated.size(); ++n)
        calibrated[n] = kReferenceFeedbackGains[n] + 0.01f;
    EXPECT_NEAR(anchoredGain(-0.5f, 3, 4, 9, calibrated), -0.51f, 1e-6f);

    // An offset at one anchor fades out linearly toward its neighbours.
    calibrated = kReferenceFeedbackGains;
    calibrated[0] += 0.06f; // decay key 0, size key 0, wetness key 0
    EXPECT_NEAR(anchoredGain(-0.5f, 3, 0, 0, calibrated), -0.5f - 0.06f * 0.5f, 1e-6f);
    EXPECT_NEAR(anchoredGain(-0.5f, 0, 7, 3, calibrated), -0.5f, 1e-6f);
}
} // namespace
