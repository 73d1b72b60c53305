// Probe pixels that prove what the frames and scales mean: where a knob's arc ends, which
// field or letter is lit in which frame, where the marks of the scales sit.

#include "tests/resources/DecodedPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using bitmap_test::DecodedPicture;
using bitmap_test::resourceName;
using bitmap_test::Rgba;

constexpr double kPi = 3.14159265358979323846;

// Builds the picture for the upper-case resource name at the given scale. A picture that does not
// decode records a non-fatal failure naming the resource, but is still returned, so the caller's
// probes run and fail on their own.
DecodedPicture load(const std::string& upperPath, int scale)
{
    DecodedPicture picture(resourceName(upperPath, scale), scale);
    EXPECT_TRUE(picture.valid()) << resourceName(upperPath, scale);
    return picture;
}

// A pixel between the two thresholds is neither lit nor dark, so a probe on a blurred edge fails
// whichever state it expects. Lit also needs a blue channel above 0.6, so a bright grey does not
// count.
bool isLit(const Rgba& p) { return p.a > 0.95 && p.b > 0.6 && p.luminance() > 0.4; }
bool isDark(const Rgba& p) { return p.a > 0.95 && p.luminance() < 0.3; }

// ---- Ring knobs: 300 degrees from 120 (clockwise from 3 o'clock), 136 frames.

struct RingKnob
{
    // Upper-case resource base name, turned into the file name by load.
    const char* path;
    double centre;     // of the frame, which is square
    double ringMiddle; // radius halfway across the value ring
};

// The centre is half the square frame, so onRing passes 2 * centre as the frame height: 60 for
// KNOB3 and 32 for KNOB_MINI.
const RingKnob kKnob3{"KNOB3", 30, 26.75};
const RingKnob kKnobMini{"KNOB_MINI", 16, 13.75};

// Frame 0 ends at 120 degrees and frame 135 at 420, which is 120 plus the full 300. Frame 67 ends
// at 120 + 300 * 67 / 135, about 268.9 degrees.
double arcEnd(int frame) { return 120.0 + 300.0 * frame / 135.0; }

// Places the probe at ringMiddle from the frame's centre. y adds the sine, so with y growing
// downwards a larger angle moves clockwise. Coordinates are given at single resolution for both
// scales.
Rgba onRing(const DecodedPicture& picture, const RingKnob& knob, int frame, double degrees)
{
    const double a = degrees * kPi / 180.0;
    return picture.at(knob.centre + knob.ringMiddle * std::cos(a), knob.centre + knob.ringMiddle * std::sin(a),
                      frame, static_cast<int>(2 * knob.centre));
}

class RingKnobArc : public ::testing::TestWithParam<std::tuple<RingKnob, int, int>>
{};

TEST_P(RingKnobArc, DarkArcEndsAtTheFramesAngleOnTheLightRing)
{
    const auto [knob, scale, frame] = GetParam();
    const DecodedPicture picture = load(knob.path, scale);
    // Three pixels either side of the end, along the ring.
    const double step = 3.0 / (knob.ringMiddle * scale) * 180.0 / kPi;
    const double end = arcEnd(frame);
    // Skipped when the inside probe would fall before the arc's start. Frame 1 ends at about 122.2
    // degrees, and even KNOB3's 3.2-degree step at scale 2 lands at 119.
    if (end - step > 120) {
        const Rgba inside = onRing(picture, knob, frame, end - step);
        EXPECT_LT(inside.luminance(), 0.35) << "arc missing before " << end << " degrees";
        EXPECT_GT(inside.a, 0.95);
    }
    // Skipped past the arc's end at 420. Frame 134 ends at about 417.8 degrees, and adding the
    // smallest step, 3.2, gives 421.
    if (end + step < 420) {
        const Rgba beyond = onRing(picture, knob, frame, end + step);
        EXPECT_GT(beyond.luminance(), 0.55) << "ring not light after " << end << " degrees";
        EXPECT_GT(beyond.a, 0.95);
    }
}

// The frames are both ends, their neighbours, and the two frames either side of the midpoint. Each
// is run for both knobs at both scales.
INSTANTIATE_TEST_SUITE_P(Frames, RingKnobArc,
                         ::testing::Combine(::testing::Values(kKnob3, kKnobMini), ::testing::Values(1, 2),
                                            ::testing::Values(0, 1, 34, 67, 68, 101, 134, 135)));

TEST(RingKnob, ArcGrowsClockwiseFromTheLowerLeftAndTheBottomStaysOpen)
{
    for (const RingKnob& knob : {kKnob3, kKnobMini})
        for (int scale : {1, 2}) {
            const DecodedPicture picture = load(knob.path, scale);
            // Halfway: the arc has passed 9 o'clock but not 3 o'clock.
            EXPECT_LT(onRing(picture, knob, 67, 180).luminance(), 0.35) << knob.path;
            EXPECT_GT(onRing(picture, knob, 67, 0).luminance(), 0.55) << knob.path;
            // The gap at 6 o'clock shows nothing of the ring in any frame.
            for (int frame : {0, 135})
                EXPECT_LT(onRing(picture, knob, frame, 90).a, 0.05) << knob.path;
        }
}

TEST(RingKnob, MiniKnobsMiddleIsTransparent)
{
    for (int scale : {1, 2}) {
        const DecodedPicture picture = load("KNOB_MINI", scale);
        // The probes are the centre and four points 7 pixels away on each axis, inside the
        // 32-pixel frame. The alpha must be exactly zero, not merely faint.
        for (int frame : {0, 67, 135})
            for (auto [dx, dy] : {std::pair{0.0, 0.0}, {-7.0, 0.0}, {7.0, 0.0}, {0.0, -7.0}, {0.0, 7.0}})
                EXPECT_EQ(picture.at(16 + dx, 16 + dy, frame, 32).a, 0.0) << scale << "x frame " << frame;
    }
}

TEST(RingKnob, Knob3MiddleIsLightAndPlainWhereTheValueTextSits)
{
    // The light text fields (36 x 20 at 12, 14 in the knob) are never painted: the face shows
    // behind their centred 12-pixel text, up to five digits ("20000" Hz) around 30, 24.
    for (int scale : {1, 2}) {
        const DecodedPicture picture = load("KNOB3", scale);
        for (int frame : {0, 67, 135}) {
            // The extremes start at opposite ends, so the first sampled pixel replaces both.
            double lightest = 0, darkest = 1;
            // The box spans x 14 to 46 and y 19 to 29 of the 60-pixel frame, sampled one pixel
            // apart.
            for (double y = 19; y <= 29; y += 1)
                for (double x = 14; x <= 46; x += 1) {
                    const Rgba p = picture.at(x, y, frame, 60);
                    // The assertion stops this test at the first pixel that is not opaque, rather
                    // than reporting every pixel of the box.
                    ASSERT_GT(p.a, 0.99) << x << ", " << y;
                    lightest = std::max(lightest, p.luminance());
                    darkest = std::min(darkest, p.luminance());
                }
            EXPECT_GT(darkest, 0.7) << "face not light";
            // A spread of 0.1 or more between the lightest and darkest pixel means something is
            // drawn where the value text goes.
            EXPECT_LT(lightest - darkest, 0.1) << "face not plain";
        }
    }
}

// ---- Lit and dark frames of switches and the freeze block.

struct LampProbe
{
    const char* path;
    // Single-resolution frame height, used to find the frame in the picture.
    int frameHeight;
    int frame;
    double x, y;
    // The state expected at x, y in that frame: lit per isLit, otherwise dark per isDark.
    bool lit;
};

class LitFrames : public ::testing::TestWithParam<std::tuple<LampProbe, int>>
{};

TEST_P(LitFrames, ShowTheirStateWhereExpected)
{
    const auto [probe, scale] = GetParam();
    const DecodedPicture picture = load(probe.path, scale);
    const Rgba p = picture.at(probe.x, probe.y, probe.frame, probe.frameHeight);
    if (probe.lit)
        EXPECT_TRUE(isLit(p)) << probe.path << " frame " << probe.frame << " at " << probe.x << ", " << probe.y;
    else
        EXPECT_TRUE(isDark(p)) << probe.path << " frame " << probe.frame << " at " << probe.x << ", " << probe.y;
}

// Freeze fields: Off top left, Sustain top right, Add More bottom left, Replace bottom right;
// frames are the freeze modes 0 Off, 1 Sustain, 2 Replace, 3 Add More.
std::vector<LampProbe> freezeModeProbes()
{
    struct Quarter
    {
        double x, y;
    };
    const Quarter off{5, 10}, sustain{125, 10}, addMore{5, 30}, replace{125, 30};
    // Indexed by frame, that is by freeze mode. Mode 2 lights the bottom-right Replace field and
    // mode 3 the bottom-left Add More field, so this order differs from the loop's order of
    // quarters.
    const Quarter litOf[4] = {off, sustain, replace, addMore};
    std::vector<LampProbe> probes;
    // Four frames times four quarters gives 16 probes, exactly one lit per frame. Comparing
    // coordinates works because the four quarters have distinct positions.
    for (int frame = 0; frame < 4; ++frame)
        for (const Quarter& q : {off, sustain, addMore, replace})
            probes.push_back({"FREEZE_MODE", 40, frame, q.x, q.y, q.x == litOf[frame].x && q.y == litOf[frame].y});
    return probes;
}

// The freeze knob's pointer at 9, 12, 3 and 6 o'clock for the modes 0 to 3.
std::vector<LampProbe> freezeKnobProbes()
{
    std::vector<LampProbe> probes;
    for (int frame = 0; frame < 4; ++frame)
        for (int position = 0; position < 4; ++position) {
            // Position 0 gives 180 degrees (9 o'clock), 1 gives 270 (12 o'clock with y downwards),
            // 2 gives 360 (3 o'clock) and 3 gives 450 (6 o'clock). Each probe sits 6.2 pixels from
            // the centre 10, 10, and only the pointer's own position is lit.
            const double a = (180.0 + 90.0 * position) * kPi / 180.0;
            probes.push_back({"FREEZE_KNOB", 20, frame, 10 + 6.2 * std::cos(a), 10 + 6.2 * std::sin(a),
                              position == frame});
        }
    return probes;
}

std::vector<LampProbe> allLampProbes()
{
    // A is lit in frame 0, while B and S are lit in frame 1. ROOM_TONE is probed at two points:
    // the left one is lit in frame 0 and the right one in frame 1.
    std::vector<LampProbe> probes = {
        {"A", 20, 0, 4, 10, true},           {"A", 20, 1, 4, 10, false},
        {"B", 20, 0, 4, 10, false},          {"B", 20, 1, 4, 10, true},
        {"S", 20, 0, 4, 10, false},          {"S", 20, 1, 4, 10, true},
        {"ROOM_TONE", 20, 0, 5, 10, true},   {"ROOM_TONE", 20, 0, 60, 10, false},
        {"ROOM_TONE", 20, 1, 5, 10, false},  {"ROOM_TONE", 20, 1, 60, 10, true},
        {"FREEZE_HI_LO", 35, 0, 20, 6.5, false}, {"FREEZE_HI_LO", 35, 1, 20, 6.5, true},
        {"WET_ONLY", 35, 0, 20, 6.5, false}, {"WET_ONLY", 35, 1, 20, 6.5, true},
        {"KEEP_ECHOS", 35, 0, 20, 6.5, false}, {"KEEP_ECHOS", 35, 1, 20, 6.5, true},
        {"SYNC", 20, 0, 8.5, 10, false},     {"SYNC", 20, 1, 8.5, 10, true},
    };
    // Appends the 16 freeze-mode and 16 freeze-knob probes to the 18 listed. That makes 50 probes,
    // or 100 test instances at two scales.
    for (const auto& more : {freezeModeProbes(), freezeKnobProbes()})
        probes.insert(probes.end(), more.begin(), more.end());
    return probes;
}

INSTANTIATE_TEST_SUITE_P(Probes, LitFrames, ::testing::Combine(::testing::ValuesIn(allLampProbes()),
                                                               ::testing::Values(1, 2)));

TEST(Bypass, IsGreyOffAndRedOn)
{
    for (int scale : {1, 2}) {
        const DecodedPicture picture = load("BYPASS", scale);
        const Rgba off = picture.at(53, 10, 0, 20);
        const Rgba on = picture.at(53, 10, 1, 20);
        // Red and blue within 0.1 of each other mark the off frame as grey. The on frame needs
        // strong red and weak green.
        EXPECT_LT(std::abs(off.r - off.b), 0.1);
        EXPECT_LT(off.luminance(), 0.3);
        EXPECT_GT(on.r, 0.55);
        EXPECT_LT(on.g, 0.35);
    }
}

// ---- Scales.

// Meters fill 445 pixels up to the bottom (y 475); L dB shows at 0.75 + L / 80 of that.
double meterMark(int decibels) { return 475.0 - 445.0 * (0.75 + decibels / 80.0); }

TEST(MeterScale, MarksEveryTenDecibelsUnderBothMeterPairs)
{
    for (int scale : {1, 2}) {
        const DecodedPicture background = load("BACKGROUND", scale);
        // Checks six marks, 0 down to -50 dB.
        for (int level = 0; level >= -50; level -= 10) {
            const double y = meterMark(level);
            // Two columns on each side of the background are checked.
            for (double x : {8.0, 24.0, 540.0, 556.0}) {
                const double mark = background.at(x, y).luminance();
                // The mark must be brighter than the pixels 4 rows above and 4 rows below, so a
                // line passes but a steady gradient fails.
                EXPECT_GT(mark - background.at(x, y - 4).luminance(), 0.05) << level << " dB at x " << x;
                EXPECT_GT(mark - background.at(x, y + 4).luminance(), 0.05) << level << " dB at x " << x;
            }
        }
    }
}

TEST(MeterScale, ZeroDecibelMarkIsAtRow141AndLabelledBesideBothPairs)
{
    // Pins the formula to the row the background was drawn with.
    EXPECT_DOUBLE_EQ(meterMark(0), 141.25);
    for (int scale : {1, 2}) {
        const DecodedPicture background = load("BACKGROUND", scale);
        // A pixel brighter than 0.4 in the 8-pixel boxes at 33, 137 and 523, 137, around the 0 dB
        // row, is taken as the label on each side.
        EXPECT_GT(background.brightestIn(33, 137, 8, 8), 0.4) << "input side";
        EXPECT_GT(background.brightestIn(523, 137, 8, 8), 0.4) << "output side";
    }
}

// Vertical tracks: the handle's middle runs from 8 to 175 (pixel rows 7.5 to 174.5).
struct TrackMark
{
    const char* path;
    // How many evenly spaced marks the track has, counting both ends.
    int marks;
    // Which mark this case checks, from 0 at the top to marks - 1.
    int mark;
};

class TrackMarks : public ::testing::TestWithParam<std::tuple<TrackMark, int>>
{};

TEST_P(TrackMarks, SitWhereTheHandlesMiddleStandsAndCarryALabel)
{
    const auto [track, scale] = GetParam();
    const DecodedPicture picture = load(track.path, scale);
    // SLIDER_TIME has 9 marks 20.875 rows apart, so mark 8 sits at 175. SLIDER_WET has 11 marks
    // 16.7 rows apart.
    const double y = 8.0 + 167.0 * track.mark / (track.marks - 1);
    // A tick must show in the one-row strip at the mark, while the strips just below and above
    // must stay dark. The label is looked for to the right, from x 23.
    EXPECT_GT(picture.brightestIn(16.5, y - 0.5, 4, 1), 0.15) << "no tick at " << y;
    EXPECT_LT(picture.brightestIn(16.5, y + 2.5, 4, 1.5), 0.05) << "tick too wide at " << y;
    EXPECT_LT(picture.brightestIn(16.5, y - 4, 4, 1.5), 0.05) << "tick too wide at " << y;
    EXPECT_GT(picture.brightestIn(23, y - 4, 14, 8), 0.3) << "no label at " << y;
}

INSTANTIATE_TEST_SUITE_P(FirstAndLast, TrackMarks,
                         ::testing::Combine(::testing::Values(TrackMark{"SLIDER_TIME", 9, 0},
                                                              TrackMark{"SLIDER_TIME", 9, 8},
                                                              TrackMark{"SLIDER_WET", 11, 0},
                                                              TrackMark{"SLIDER_WET", 11, 10}),
                                            ::testing::Values(1, 2)));

TEST(HandleLines, MarkTheHandlesMiddle)
{
    for (int scale : {1, 2}) {
        for (const char* path : {"SLIDER_TIME_HANDLE", "SLIDER_WET_HANDLE"}) {
            const DecodedPicture handle = load(path, scale);
            // The handle's middle row is bright, and the rows a few pixels above are not, so the
            // line is a thin one.
            EXPECT_GT(handle.brightestIn(8, 7.75, 4, 0.5), 0.9) << path;
            EXPECT_LT(handle.brightestIn(8, 4, 4, 1), 0.6) << path;
        }
        const DecodedPicture flutter = load("SLIDER_FLUT_HANDLE", scale);
        // The flutter handle moves sideways, so its marking line is a column near x 9.75.
        EXPECT_GT(flutter.brightestIn(9.75, 12, 0.5, 6), 0.9);
    }
}

TEST(FlutterTrack, BarRunsFromColumn9To125FourPixelsHighFromRow13)
{
    for (int scale : {1, 2}) {
        const DecodedPicture track = load("SLIDER_FLUT", scale);
        // The bar's left end, middle and right end are opaque and dark on its two inner rows.
        for (double x : {9.5, 67.0, 125.5})
            for (double y : {14.5, 15.5}) {
                const Rgba p = track.at(x, y);
                EXPECT_GT(p.a, 0.9) << x << ", " << y;
                EXPECT_LT(p.luminance(), 0.12) << x << ", " << y;
            }
        // The bar's outer rows only need to be opaque.
        for (double y : {13.5, 16.5})
            EXPECT_GT(track.at(67, y).a, 0.9) << y;
        // One column beyond each end, the row above the bar, and points well above and below must
        // be transparent.
        for (auto [x, y] : {std::pair{8.5, 15.0}, {126.5, 15.0}, {67.0, 12.5}, {67.0, 5.0}, {67.0, 25.0}})
            EXPECT_LT(track.at(x, y).a, 0.05) << x << ", " << y;
    }
}

} // namespace
