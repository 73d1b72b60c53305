/*
 * Draws the layout's random values from a counter. Each draw runs the next counter value through
 * eight wrapping multiplications, keeps their running sum modulo 2^32 - 1, and scales that sum
 * into the requested range. Seeding only sets the counter, so a draw depends on the seed and on
 * how many draws came before it. The file also orders a matrix's columns by their sums and swaps
 * two floats.
 */
#include "engine/LayoutRandom.h"

namespace
{
constexpr int32_t kIterationCount = 8;
constexpr uint64_t kMultiplier = 43000000124ULL;
constexpr uint64_t kModulus = 4294967295ULL;     // 2^32 - 1
constexpr double kScale = 2.3283064370807974e-10; // nearest double to 1 / (2^32 - 1)
} // namespace

void seedLayoutRandom(LayoutRandomState& state, int32_t seed)
{
    // The product wraps in 32 bits; done unsigned to keep the wrap well defined.
    const uint32_t product = static_cast<uint32_t>(seed) * static_cast<uint32_t>(kIterationCount * 16);
    state.value = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(product)));
}

float layoutRandom(LayoutRandomState& state, float a, float b)
{
    uint64_t x = state.value++;
    uint64_t d = 0;
    for (int32_t i = 0; i < kIterationCount; ++i)
    {
        // x wraps modulo 2^64 on every multiply, while d stays within 0..2^32 - 2.
        x *= kMultiplier;
        d = (d + x) % kModulus;
    }
    const float range = b - a;
    // In double precision, d x kScale lies in [0, 1), so the value runs from a toward b; the
    // conversion to float can round the top end to b.
    return static_cast<float>(static_cast<double>(range) * static_cast<double>(d) * kScale +
                              static_cast<double>(a));
}

void sortLoopColumns(int32_t* const* rows, int32_t rowCount, int32_t columnCount)
{
    auto columnSum = [&](int32_t column) {
        // Wrapping 32-bit sums, as the layout's column sums never come near the limit.
        uint32_t sum = 0;
        for (int32_t r = 0; r < rowCount; ++r)
            sum += static_cast<uint32_t>(rows[r][column]);
        return static_cast<int32_t>(sum);
    };
    for (int32_t p = 0; p < columnCount; ++p)
    {
        int32_t best = p;
        int32_t bestSum = columnSum(p);
        for (int32_t k = p + 1; k < columnCount; ++k)
        {
            const int32_t sum = columnSum(k);
            // Strict less-than keeps the earliest of equal sums. Sums are recomputed by column
            // index on every comparison because earlier swaps move the columns.
            if (sum < bestSum)
            {
                best = k;
                bestSum = sum;
            }
        }
        for (int32_t r = 0; r < rowCount; ++r)
        {
            const int32_t held = rows[r][p];
            rows[r][p] = rows[r][best];
            rows[r][best] = held;
        }
    }
}

void swapFloats(float* a, float* b)
{
    const float held = *a;
    *a = *b;
    *b = held;
}
