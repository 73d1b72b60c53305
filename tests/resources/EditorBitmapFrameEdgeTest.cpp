// Each frame of a strip is drawn in its own cell: nothing of one frame reaches the rows at the
// edges of its neighbours.

#include "tests/resources/DecodedPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using bitmap_test::DecodedPicture;
using bitmap_test::resourceName;

struct Strip
{
    const char* path;
    int frameHeight;
    int frames;
    bool mirroredEdges; // drawn alike along the top and the bottom edge
};

// Strips whose frames share one outline: the first and last pixel rows of every frame must
// cover exactly what they cover in the frames that have no neighbour on that side.
const Strip kSameOutline[] = {
    {"BYPASS", 20, 2, true},      {"FREEZE_HI_LO", 35, 2, true}, {"WET_ONLY", 35, 2, true},
    {"KEEP_ECHOS", 35, 2, true},  {"SYNC", 20, 2, true},         {"S", 20, 2, true},
    {"ROOM_TONE", 20, 2, false},  {"FREEZE_MODE", 40, 4, true},  {"FREEZE_KNOB", 20, 4, false},
    {"PREV", 20, 2, true},        {"NEXT", 20, 2, true},         {"UNDO", 20, 2, true},
    {"REDO", 20, 2, true},        {"A", 20, 2, true},            {"B", 20, 2, true},
    {"COPYTOA", 20, 2, true},     {"COPYTOB", 20, 2, true},
};

class SameOutlineStrip : public ::testing::TestWithParam<std::tuple<Strip, int>>
{};

TEST_P(SameOutlineStrip, EdgeRowsOfEveryFrameMatchTheUnneighbouredOnes)
{
    const auto [strip, scale] = GetParam();
    const DecodedPicture picture(resourceName(strip.path, scale), scale);
    ASSERT_TRUE(picture.valid());
    const int rows = strip.frameHeight * scale;
    const int lastFrame = strip.frames - 1;
    for (int frame = 0; frame < strip.frames; ++frame)
        for (int column = 0; column < picture.width(); ++column) {
            EXPECT_NEAR(picture.pixel(column, frame * rows).a, picture.pixel(column, 0).a, 0.03)
                << "top row of frame " << frame << ", column " << column;
            EXPECT_NEAR(picture.pixel(column, frame * rows + rows - 1).a,
                        picture.pixel(column, lastFrame * rows + rows - 1).a, 0.03)
                << "bottom row of frame " << frame << ", column " << column;
        }
}

// The faces are drawn alike at their top and bottom edges, so in every frame the first row
// shows what the last row shows; a neighbour's glow or shadow would break that.
TEST_P(SameOutlineStrip, EveryFramesTopRowMirrorsItsBottomRow)
{
    const auto [strip, scale] = GetParam();
    if (!strip.mirroredEdges)
        GTEST_SKIP() << "lit or shaded differently along the bottom";
    const DecodedPicture picture(resourceName(strip.path, scale), scale);
    ASSERT_TRUE(picture.valid());
    const int rows = strip.frameHeight * scale;
    for (int frame = 0; frame < strip.frames; ++frame)
        for (int column = 0; column < picture.width(); ++column) {
            const auto top = picture.pixel(column, frame * rows);
            const auto bottom = picture.pixel(column, frame * rows + rows - 1);
            EXPECT_NEAR(top.a, bottom.a, 0.04) << "frame " << frame << ", column " << column;
            EXPECT_NEAR(top.r * top.a, bottom.r * bottom.a, 0.04) << "frame " << frame << ", column " << column;
            EXPECT_NEAR(top.g * top.a, bottom.g * bottom.a, 0.04) << "frame " << frame << ", column " << column;
            EXPECT_NEAR(top.b * top.a, bottom.b * bottom.a, 0.04) << "frame " << frame << ", column " << column;
        }
}

INSTANTIATE_TEST_SUITE_P(Strips, SameOutlineStrip,
                         ::testing::Combine(::testing::ValuesIn(kSameOutline), ::testing::Values(1, 2)));

// Ring knobs: the ring is open at the bottom, so the bottom rows of every frame are empty, and
// the top row is touched only where the ring passes 12 o'clock.
struct RingStrip
{
    const char* path;
    int size;
    double clearBelow; // single-resolution row from which every frame is empty
    double ringTopHalfWidth;
};

class RingKnobStrip : public ::testing::TestWithParam<std::tuple<RingStrip, int>>
{};

TEST_P(RingKnobStrip, FramesLeaveTheirEdgesEmpty)
{
    const auto [strip, scale] = GetParam();
    const DecodedPicture picture(resourceName(strip.path, scale), scale);
    ASSERT_TRUE(picture.valid());
    const int rows = strip.size * scale;
    for (int frame = 0; frame < 136; ++frame) {
        const int top = frame * rows;
        for (int row = static_cast<int>(strip.clearBelow * scale); row < rows; ++row)
            for (int column = 0; column < picture.width(); ++column)
                ASSERT_EQ(picture.pixel(column, top + row).a, 0.0)
                    << "frame " << frame << " row " << row << " column " << column;
        const double middle = strip.size * scale / 2.0;
        for (int column = 0; column < picture.width(); ++column) {
            if (std::abs(column + 0.5 - middle) > strip.ringTopHalfWidth * scale) {
                ASSERT_EQ(picture.pixel(column, top).a, 0.0) << "frame " << frame << " column " << column;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Knobs, RingKnobStrip,
                         ::testing::Combine(::testing::Values(RingStrip{"KNOB3", 60, 57, 8},
                                                              RingStrip{"KNOB_MINI", 32, 31, 6.5}),
                                            ::testing::Values(1, 2)));

} // namespace
