/*
 * Checks the seeded layout random series and the column sort used with it. A LayoutRandomState is
 * seeded by seedLayoutRandom and then advanced by each layoutRandom call, which maps the next
 * value into the range it is given. The tests pin exact draws per seed, check that reseeding
 * restarts the series, that separate states do not affect each other, and that draws stay within
 * range. sortLoopColumns is checked on tables of row pointers, where each column moves as a whole
 * across all rows.
 */
#include "engine/LayoutRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
struct SeededSeries
{
    int32_t seed;
    float signedDraw;                 // first draw, from -1 to 1
    std::array<float, 4> unitDraws;   // then four draws from 0 to 1
};

// Names each parameterised case by its seed alone in gtest output, so a failure shows which series
// broke.
void PrintTo(const SeededSeries& s, std::ostream* os)
{
    *os << "seed " << s.seed;
}

class LayoutRandomSeries : public ::testing::TestWithParam<SeededSeries>
{
};

TEST_P(LayoutRandomSeries, ReproducesTheReferenceSequence)
{
    const SeededSeries& expected = GetParam();
    LayoutRandomState state;
    seedLayoutRandom(state, expected.seed);
    // Exact equality, so any change to the generator or to the order of draws fails here; the
    // first draw uses the signed range and the next four the unit range, all on one state.
    EXPECT_EQ(layoutRandom(state, -1.0f, 1.0f), expected.signedDraw);
    for (float value : expected.unitDraws)
        EXPECT_EQ(layoutRandom(state, 0.0f, 1.0f), value);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LayoutRandomSeries,
                         ::testing::Values(SeededSeries{1, -0.14790735f, {0.66374981f, 0.90145332f, 0.13915679f, 0.37686026f}},
                                           SeededSeries{172, -0.44006491f, {0.51767105f, 0.75537449f, 0.99307799f, 0.23078150f}}));

TEST(LayoutRandom, SeedZeroFirstDrawIsTheLowerBound)
{
    // Seed zero makes the first draw return exactly the lower bound for each of these ranges, e.g.
    // 3.5 for the range 3.5 to 7.0.
    for (const auto& [a, b] : std::vector<std::pair<float, float>>{{0.0f, 1.0f}, {-1.0f, 1.0f}, {3.5f, 7.0f}})
    {
        LayoutRandomState state;
        seedLayoutRandom(state, 0);
        EXPECT_EQ(layoutRandom(state, a, b), a);
    }
}

TEST(LayoutRandom, SeedingRestartsTheSeriesAndNegativeSeedsSignExtend)
{
    LayoutRandomState state;
    seedLayoutRandom(state, 172);
    const float first = layoutRandom(state, 0.0f, 1.0f);
    // This second draw advances the state, so the equality below can only hold if reseeding
    // restarts the series.
    layoutRandom(state, 0.0f, 1.0f);
    seedLayoutRandom(state, 172);
    EXPECT_EQ(layoutRandom(state, 0.0f, 1.0f), first);

    // The state holds the seed after a 32-bit product, sign-extended to 64 bits: -1 gives -128,
    // and 0x7FFFFFFF gives 0x3FFFFFFF80, whose low 32 bits 0xFFFFFF80 are the same -128.
    seedLayoutRandom(state, -1);
    EXPECT_EQ(state.value, 0xFFFFFFFFFFFFFF80ULL); // -128
    seedLayoutRandom(state, 0x7FFFFFFF);           // the product wraps in 32 bits
    EXPECT_EQ(state.value, 0xFFFFFFFFFFFFFF80ULL);
}

// Each owner keeps its own series: interleaved draws of two states give what
// each gives alone.
TEST(LayoutRandom, StatesDoNotDisturbEachOther)
{
    LayoutRandomState alone;
    seedLayoutRandom(alone, 1);
    std::vector<float> expected;
    for (int i = 0; i < 6; ++i)
        expected.push_back(layoutRandom(alone, 0.0f, 1.0f));

    LayoutRandomState mine;
    LayoutRandomState other;
    seedLayoutRandom(mine, 1);
    seedLayoutRandom(other, 172);
    for (int i = 0; i < 6; ++i)
    {
        // Draws on other, with a different range, between each draw on mine; mine must still match
        // the series it gives alone.
        layoutRandom(other, -1.0f, 1.0f);
        EXPECT_EQ(layoutRandom(mine, 0.0f, 1.0f), expected[static_cast<size_t>(i)]);
    }
}

TEST(LayoutRandom, DrawsStayWithinTheRange)
{
    LayoutRandomState state;
    seedLayoutRandom(state, 999);
    // Ten thousand draws from seed 999 must each fall within -2 and 3 inclusive; ASSERT stops at
    // the first stray value instead of flooding the log.
    for (int i = 0; i < 10000; ++i)
    {
        const float v = layoutRandom(state, -2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
    }
}

struct SortCase
{
    std::vector<std::vector<int32_t>> rows;
    std::vector<std::vector<int32_t>> sorted;
};

// Prints the table as rows x columns; it reads rows[0], so every case here has at least one row.
void PrintTo(const SortCase& c, std::ostream* os)
{
    *os << c.rows.size() << "x" << c.rows[0].size();
}

class SortLoopColumns : public ::testing::TestWithParam<SortCase>
{
};

TEST_P(SortLoopColumns, OrdersColumnsBySumLowestIndexFirst)
{
    std::vector<std::vector<int32_t>> rows = GetParam().rows;
    // sortLoopColumns takes one pointer per row plus the row and column counts and reorders the
    // elements in place, so the local copy in rows is what gets compared.
    std::vector<int32_t*> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    sortLoopColumns(pointers.data(), static_cast<int32_t>(rows.size()), static_cast<int32_t>(rows[0].size()));
    EXPECT_EQ(rows, GetParam().sorted);
}

// In the two-row case the column sums are 3, 1, 3, 1 and the expected order is columns 1, 3, 2, 0;
// this matches taking, position by position, the first column with the smallest remaining sum and
// swapping it in: column 1 swaps with column 0, then column 3 swaps with the moved column 0, which
// leaves column 2 before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortLoopColumns,
    ::testing::Values(
        // sums 3, 1, 3, 1 end as second, fourth, third, first (the sort is not stable)
        SortCase{{{3, 1, 3, 1}}, {{1, 1, 3, 3}}},
        SortCase{{{3, 10, 30, 11}, {0, -9, -27, -10}}, {{10, 11, 30, 3}, {-9, -10, -27, 0}}},
        // all sums equal: unchanged
        SortCase{{{1, 2, 3}, {3, 2, 1}}, {{1, 2, 3}, {3, 2, 1}}},
        // two equal smallest sums: the earlier column first
        SortCase{{{5, 2, 7, 2}, {0, 1, 0, 1}}, {{2, 2, 5, 7}, {1, 1, 0, 0}}},
        // sorted by the sum over rows, not by the first row
        SortCase{{{1, 9, 5}, {20, 0, 1}}, {{5, 9, 1}, {1, 0, 20}}}));
} // namespace
