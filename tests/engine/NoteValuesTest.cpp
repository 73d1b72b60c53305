/*
 * Checks noteToMilliseconds and the note table it reads. The table holds each note's length in
 * beats, and the conversion scales that length by the length of one beat at the tempo. It gives
 * zero for the no-note entry, for indexes outside the table and for unusable tempos.
 */
#include "engine/NoteValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct NoteCase
{
    int32_t index;
    float bpm;
    float ms;
};

void PrintTo(const NoteCase& c, std::ostream* os)
{
    *os << "note " << c.index << " at " << c.bpm << " bpm";
}

class NoteToMilliseconds : public ::testing::TestWithParam<NoteCase>
{
};

TEST_P(NoteToMilliseconds, ConvertsBeatsAtTheTempo)
{
    const NoteCase& c = GetParam();
    // EXPECT_FLOAT_EQ allows four units in the last place, so 333.33334 matches half a beat at 90
    // bpm, where a beat is 60000 / 90 ms.
    EXPECT_FLOAT_EQ(noteToMilliseconds(c.index, c.bpm), c.ms);
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Tempos, NoteToMilliseconds,
    ::testing::Values(NoteCase{16, 120.0f, 500.0f},  // a 1/4 note is one beat
                      NoteCase{1, 120.0f, 62.5f},    // 1/32
                      NoteCase{32, 60.0f, 2000.0f},  // 1/2
                      NoteCase{2, 60.0f, 166.7f},    // the stored 0.1667, not 1/6
                      NoteCase{8, 90.0f, 333.33334f}, // 1/8 at 90 bpm
                      NoteCase{24, 140.0f, 642.85712f}, // 3/8
                      NoteCase{0, 120.0f, 0.0f},     // no note
                      NoteCase{33, 120.0f, 0.0f},    // outside the table
                      NoteCase{-1, 120.0f, 0.0f},
                      // unusable tempos give no length rather than an infinite or zero one
                      NoteCase{16, 0.0f, 0.0f}, NoteCase{16, -120.0f, 0.0f}, NoteCase{16, kInf, 0.0f},
                      NoteCase{16, kNaN, 0.0f}, NoteCase{16, 1e9f, 0.0f}));

TEST(NoteValues, TableIsAscendingFromAThirtySecondToAHalfNote)
{
    // Index 0 holds -1, the no-note entry; index 16 is one beat, a quarter note, and index 32 is
    // two beats.
    EXPECT_EQ(kNoteValues[0], -1.0f);
    EXPECT_EQ(kNoteValues[1], 0.125f);
    EXPECT_EQ(kNoteValues[16], 1.0f);
    EXPECT_EQ(kNoteValues[32], 2.0f);
    for (size_t i = 2; i < kNoteValues.size(); ++i)
        EXPECT_GT(kNoteValues[i], kNoteValues[i - 1]) << i;
}
} // namespace
