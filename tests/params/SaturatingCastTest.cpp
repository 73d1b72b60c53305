/*
 * Checks that saturatingCast turns float and double values into integers by truncating toward
 * zero, clamps values past the target's range (infinities included) to its lowest or highest
 * value, gives 0 for NaN, and can be evaluated in a constant expression.
 */
#include "processor/SaturatingCast.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();

// One float input and the int32_t that saturatingCast must return for it.
struct FloatCase
{
    float input;
    int32_t expected;
};

TEST(SaturatingCast, FloatToInt32TruncatesAndSaturates)
{
    const FloatCase cases[] = {
        {0.0f, 0},
        {-0.0f, 0},
        {2.9f, 2},
        {-2.9f, -2},              // toward zero, not down
        {-0.5f, 0},
        {2147483520.0f, 2147483520}, // largest float below 2^31
        {2147483648.0f, kMax32},   // 2^31 itself is one past the range
        {-2147483648.0f, kMin32},  // -2^31 is the lowest value, exact
        {1e30f, kMax32},
        {-1e30f, kMin32},
        {kInfinity, kMax32},
        {-kInfinity, kMin32},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    // Streaming c.input after the check makes a failure name the input it came from.
    for (const FloatCase& c : cases)
        EXPECT_EQ(saturatingCast<int32_t>(c.input), c.expected) << c.input;
}

TEST(SaturatingCast, DoubleToOtherWidths)
{
    // 2147483647.9 truncates to exactly the int32_t maximum, and -2147483648.9 to exactly the
    // minimum, so these sit on the edge rather than past it.
    EXPECT_EQ(saturatingCast<int32_t>(2147483647.9), kMax32);
    EXPECT_EQ(saturatingCast<int32_t>(-2147483648.9), kMin32);
    EXPECT_EQ(saturatingCast<int64_t>(1e300), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(saturatingCast<int64_t>(-1e300), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(saturatingCast<int64_t>(kNaN), 0);
    // For an unsigned target a negative value clamps to 0 rather than wrapping.
    EXPECT_EQ(saturatingCast<uint8_t>(-3.0), 0);
    EXPECT_EQ(saturatingCast<uint8_t>(300.0), 255);
    // 254.99 truncates to 254; it is not rounded up to 255.
    EXPECT_EQ(saturatingCast<uint8_t>(254.99), 254);
    EXPECT_EQ(saturatingCast<uint32_t>(4294967295.5), 4294967295u);
}

// A static_assert fails the build rather than the run: -7.5f truncates toward zero to -7.
static_assert(saturatingCast<int32_t>(-7.5f) == -7, "usable in constant expressions");
} // namespace
