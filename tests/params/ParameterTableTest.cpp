/*
 * Checks ParameterTable's rows against ExpectedRows and tests its conversion laws in both
 * directions at known points. One shared table from table() serves the read-only tests, while
 * tests that change rows through setRow use their own scratch table. kConversionPoints marks which
 * points invert, since a whole-number law maps many normalized values to one plain value. The
 * hostile-input tests feed non-finite and huge values, out-of-range ids and a null set, and check
 * that results stay finite, pass through unchanged or read as 0.
 */
#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "processor/ParameterIds.h"
#include "tests/params/ExpectedRows.h"

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Float32 rounding of the laws: a few parts per million of the value.
float tolerance(float expected)
{
    // The allowed error is 4e-6 absolute up to a magnitude of 1, then relative; for example, 0.08
    // at 20000.
    return 4e-6f * std::max(1.0f, std::fabs(expected));
}

const ParameterTable& table()
{
    // A function-local static is built once on first use and shared by every test that only reads
    // it.
    static const ParameterTable instance;
    return instance;
}

TEST(ParameterTableRows, EveryRowHasItsDefaultBoundsAndLaw)
{
    for (const ExpectedRow& row : kExpectedRows)
    {
        SCOPED_TRACE(row.tag);
        const auto i = static_cast<size_t>(row.id);
        EXPECT_EQ(table().defaultValue[i], row.defaultPlain);
        EXPECT_EQ(table().minValue[i], row.min);
        EXPECT_EQ(table().maxValue[i], row.max);
        EXPECT_EQ(table().kind[i], static_cast<int32_t>(row.kind));
    }
}

TEST(ParameterTableRows, UnusedLastRowIsZeroIdentity)
{
    // Row 33 lies past the last parameter id, 32, yet exists in the table, zeroed and set to the
    // Identity law.
    EXPECT_EQ(table().defaultValue[33], 0.0f);
    EXPECT_EQ(table().minValue[33], 0.0f);
    EXPECT_EQ(table().maxValue[33], 0.0f);
    EXPECT_EQ(table().kind[33], static_cast<int32_t>(ConversionKind::Identity));
}

TEST(ParameterTableRows, EveryNormalizedDefault)
{
    for (const ExpectedRow& row : kExpectedRows)
    {
        SCOPED_TRACE(row.tag);
        const float actual = table().defaultNormalized(row.id);
        // FlutterTime's default is minus infinity, which EXPECT_NEAR cannot compare, so it is
        // checked for exact equality.
        if (std::isinf(row.normalizedDefault))
            EXPECT_EQ(actual, row.normalizedDefault);
        else
            EXPECT_NEAR(actual, row.normalizedDefault, 1e-6f);
    }
}

struct ConversionPoint
{
    int32_t id;
    float normalized;
    float plain;
    bool inverts; // whether toNormalized(plain) gives normalized back
};

// Bounds and middle of every row, plus the points the laws are known by.
const std::vector<ConversionPoint> kConversionPoints = {
    // Whole-number laws: rounding up from halves, truncation toward zero.
    {AB, 0.0f, 0, true}, {AB, 0.5f, 1, false}, {AB, 1.0f, 1, true},
    {Bypass, 0.0f, 0, true}, {Bypass, 0.49f, 0, false}, {Bypass, 1.0f, 1, true},
    {RoomShape, 0.0f, 0, true}, {RoomShape, 0.5f, 500, false}, {RoomShape, 1.0f, 999, true},
    {RoomShape, 172.0f / 999.0f, 172, true},
    {RoomShape, -1.0f / 999.0f, 0, false},     // -0.5 truncates to 0
    {RoomShape, 1000.0f / 999.0f, 1000, true}, // not clamped: next room beyond 999
    {LineCount, 0.0f, 8, true}, {LineCount, 0.5f, 12, true}, {LineCount, 1.0f, 16, true},
    {PredelayNotesMenu, 0.0f, 0, true}, {PredelayNotesMenu, 0.5f, 16, true},
    {PredelayNotesMenu, 1.0f, 32, true}, {PredelayNotesMenu, 0.51f, 16, false},
    {PredelayNotes, 0.5f, 16, true}, {PredelayNotes, 1.0f, 32, true},
    {PredelaySync, 0.0f, 0, true}, {PredelaySync, 1.0f, 1, true},
    {FlutterNotesMenu, 0.25f, 8, true}, {FlutterNotesMenu, 1.0f, 32, true},
    {FlutterNotes, 0.125f, 4, true}, {FlutterNotes, 1.0f, 32, true},
    {FlutterSync, 0.0f, 0, true}, {FlutterSync, 1.0f, 1, true},
    {FreezeMode, 0.0f, 0, true}, {FreezeMode, 0.5f, 1, false}, {FreezeMode, 1.0f / 3.0f, 1, true},
    {FreezeMode, 0.999f, 2, false}, {FreezeMode, 1.0f, 3, true},
    {FreezeHiLo, 1.0f, 1, true}, {FreezeWetOnly, 1.0f, 1, true}, {FreezeEchos, 1.0f, 1, true},
    {LoadPreset, 0.0f, 0, true}, {LoadPreset, 0.5f, 14, false}, {LoadPreset, 0.98f, 26, false},
    {LoadPreset, 0.99f, 27, false}, {LoadPreset, 1.0f, 27, true},
    {HiLoMode, 0.0f, 0, true}, {HiLoMode, 1.0f, 1, true},
    // Linear.
    {AcoustWetness, 0.0f, 0, true}, {AcoustWetness, 0.15f, 0.15f, true},
    {AcoustWetness, 1.0f, 1, true},
    {LoDecayRate, 0.5f, 0.5f, true}, {HiDecayRate, 0.3f, 0.3f, true},
    {Headphones, 0.0f, 0, true}, {Headphones, 0.5f, 1, true}, {Headphones, 1.0f, 2, true},
    {Speakers, 0.25f, 0.5f, true}, {Speakers, 1.0f, 2, true},
    {OutputGain, 0.0f, -40, true}, {OutputGain, 0.5f, 0, true}, {OutputGain, 1.0f, 40, true},
    {OutputGain, 0.4625f, -3, true},
    {FlutterPersist, 0.79f, 0.79f, true}, {DryWet, 0.964f, 0.964f, true},
    // Logarithmic: the middle is the geometric mean of the bounds.
    {DecayTime, 0.0f, 0.125f, true}, {DecayTime, 0.375f, 1, true}, {DecayTime, 0.5f, 2, true},
    {DecayTime, 0.625f, 4, true}, {DecayTime, 0.875f, 16, true}, {DecayTime, 1.0f, 32, true},
    {RoomSize, 0.0f, 1.5f, true}, {RoomSize, 0.5f, 6.1237244f, true}, {RoomSize, 1.0f, 25, true},
    {LoDecayFreq, 0.0f, 20, true}, {LoDecayFreq, 0.5f, 632.45553f, true},
    {LoDecayFreq, 1.0f, 20000, true},
    {HiDecayFreq, 1.0f / 3.0f, 200, true}, {HiDecayFreq, 1.0f, 20000, true},
    {FlutterTime, 0.0f, 50, true}, {FlutterTime, 0.5f, 316.22777f, true},
    {FlutterTime, 1.0f, 2000, true}, {FlutterTime, 0.109916f, 75, true},
    // Offset-logarithmic over plain + 15: starts at 0 ms.
    {PredelayTime, 0.0f, 0, true}, {PredelayTime, 0.25f, 32.552308f, true},
    {PredelayTime, 0.5f, 135.748134f, true}, {PredelayTime, 1.0f, 1500, true},
    // Identity rows pass values through.
    {Reserved, 0.25f, 0.25f, true},
    {FreezeFeedbackRef, -1.0f, -1.0f, true}, {FreezeFeedbackRef, 0.0032f, 0.0032f, true},
    {FreezeWetRef, -1.0f, -1.0f, true}, {FreezeWetRef, 7.5f, 7.5f, true},
};

// LinearRounded adds a half and truncates, so RoomShape at 0.5 gives 499.5 → 500, and LoadPreset
// at 0.98 gives 26.46 → 26 while 0.99 gives 26.73 → 27. LinearTruncated drops the fraction, so
// FreezeMode at 0.999 gives 2.997 → 2. PredelayTime maps to 15·101^x − 15, so 0.5 gives about
// 135.75 ms.
TEST(ParameterTableConversions, NormalizedToPlainAtRepresentativePoints)
{
    for (const ConversionPoint& point : kConversionPoints)
    {
        SCOPED_TRACE(testing::Message() << "id " << point.id << " at " << point.normalized);
        EXPECT_NEAR(table().toPlain(point.id, point.normalized), point.plain,
                    tolerance(point.plain));
    }
}

TEST(ParameterTableConversions, PlainToNormalizedAtRepresentativePoints)
{
    for (const ConversionPoint& point : kConversionPoints)
    {
        // The skipped points are those a whole-number law rounded or truncated, so converting
        // their plain value back lands on a different normalized value.
        if (!point.inverts)
            continue;
        SCOPED_TRACE(testing::Message() << "id " << point.id << " at " << point.plain);
        EXPECT_NEAR(table().toNormalized(point.id, point.plain), point.normalized, 2e-6f);
    }
}

TEST(ParameterTableConversions, ContinuousLawsRoundTrip)
{
    for (const ExpectedRow& row : kExpectedRows)
    {
        // Whole-number laws are skipped because rounding loses the normalized value; every other
        // law, Identity included, must return each 1/16 step within 2e-6.
        if (row.kind == ConversionKind::LinearRounded || row.kind == ConversionKind::LinearTruncated)
            continue;
        SCOPED_TRACE(row.tag);
        for (float x = 0.0f; x <= 1.0f; x += 0.0625f)
            EXPECT_NEAR(table().toNormalized(row.id, table().toPlain(row.id, x)), x, 2e-6f);
    }
}

TEST(ParameterTableConversions, WholeNumberLawsGiveWholeNumbersWithinBounds)
{
    for (const ExpectedRow& row : kExpectedRows)
    {
        if (row.kind != ConversionKind::LinearRounded && row.kind != ConversionKind::LinearTruncated)
            continue;
        SCOPED_TRACE(row.tag);
        // Steps of 1/256 add up exactly in float, so the loop ends on 1.0 itself.
        for (float x = 0.0f; x <= 1.0f; x += 1.0f / 256.0f)
        {
            const float plain = table().toPlain(row.id, x);
            EXPECT_EQ(plain, std::trunc(plain));
            EXPECT_GE(plain, row.min);
            EXPECT_LE(plain, row.max);
        }
    }
}

TEST(ParameterTableConversions, FlutterOffIsMinusInfinityAndBackToZero)
{
    // Plain 0 lies below FlutterTime's 50..2000 log range, so ln(0/50) is minus infinity, and that
    // value converts back to 0 ms.
    EXPECT_EQ(table().toNormalized(FlutterTime, 0.0f), -kInfinity);
    EXPECT_EQ(table().toPlain(FlutterTime, -kInfinity), 0.0f);
}

TEST(ParameterTableConversions, PredelayZeroIsExactlyZeroNormalized)
{
    // The offset makes 0 ms exact: ln((0 + 15)/15) = 0.
    EXPECT_EQ(table().toNormalized(PredelayTime, 0.0f), 0.0f);
    EXPECT_NEAR(table().toPlain(PredelayTime, 0.0f), 0.0f, 1e-5f);
}

TEST(ParameterTableConversions, LawsDoNotClamp)
{
    // Linear OutputGain at 1.5 extends to −40 + 1.5·80 = 80, and DecayTime at 2 gives 0.125·256² =
    // 8192. A negative time has no logarithm, so it gives NaN.
    EXPECT_NEAR(table().toPlain(OutputGain, 1.5f), 80.0f, 1e-4f);
    EXPECT_NEAR(table().toNormalized(OutputGain, -80.0f), -0.5f, 1e-6f);
    EXPECT_NEAR(table().toPlain(DecayTime, 2.0f), 8192.0f, 0.1f);
    EXPECT_TRUE(std::isnan(table().toNormalized(DecayTime, -1.0f)));
}

struct UnusedLaw
{
    ConversionKind kind;
    float min;
    float max;
    float normalized;
    float plain;
};

// Laws that no row uses, on a scratch row.
TEST(ParameterTableConversions, UnusedLawsBothWays)
{
    // Each point is the middle of its law. LogOffset1 on 0..99 gives √100 − 1 = 9, LogOffset100 on
    // 0..9900 gives 100·√100 − 100 = 900, Sqrt on 4..16 gives (2 + 1)² = 9, and Cbrt on 8..64
    // gives (2 + 1)³ = 27. Decibel on −40..0 dB gives the gain at −20 dB, which is 0.1.
    const UnusedLaw laws[] = {
        {ConversionKind::LogOffset1, 0, 99, 0.5f, 9},
        {ConversionKind::LogOffset100, 0, 9900, 0.5f, 900},
        {ConversionKind::Sqrt, 4, 16, 0.5f, 9},
        {ConversionKind::Cbrt, 8, 64, 0.5f, 27},
        {ConversionKind::Decibel, -40, 0, 0.5f, 0.1f},
        {ConversionKind::Decibel, -40, 0, 1.0f, 1.0f},
    };
    for (const UnusedLaw& law : laws)
    {
        SCOPED_TRACE(static_cast<int>(law.kind));
        ParameterTable scratch;
        // A fresh scratch table for each law keeps the shared table() untouched.
        scratch.setRow(Reserved, 0, law.min, law.max, static_cast<int32_t>(law.kind));
        EXPECT_NEAR(scratch.toPlain(Reserved, law.normalized), law.plain, tolerance(law.plain));
        EXPECT_NEAR(scratch.toNormalized(Reserved, law.plain), law.normalized, 2e-6f);
    }
}

TEST(ParameterTableConversions, UnknownKindBehavesAsIdentity)
{
    // Negative and too-large kind numbers make values pass through unchanged, even on a row whose
    // range would suit a log law.
    for (int32_t badKind : {-1, 11, 1000})
    {
        ParameterTable scratch;
        scratch.setRow(DecayTime, 1, 0.125f, 32, badKind);
        EXPECT_EQ(scratch.toPlain(DecayTime, 0.3f), 0.3f);
        EXPECT_EQ(scratch.toNormalized(DecayTime, 7.0f), 7.0f);
    }
}

TEST(ParameterTableSets, PlainValueReadsTheSetAtTheId)
{
    std::array<float, kValueSlotCount> set{};
    set[DecayTime] = 0.625f;
    set[FreezeMode] = 1.0f;
    EXPECT_NEAR(table().plainValue(DecayTime, set.data()), 4.0f, tolerance(4.0f));
    // FreezeMode 1.0 on its truncating 0..3 law is 3; DecayTime 0.625 is 4 s.
    EXPECT_EQ(table().plainValue(FreezeMode, set.data()), 3.0f);
}

// Values a host, a stored project or a bad caller may hand in.
const float kHostileValues[] = {kNaN,   kInfinity, -kInfinity, 1e30f, -1e30f, 3e9f,
                                -3e9f,  2.0f,      -1.0f,      -0.5f, 0.5f,   1e-30f};
// 33 is the table's own unused row; the other ids lie outside the table entirely.
const int32_t kHostileIds[] = {std::numeric_limits<int32_t>::min(), -1, 33, 34, 35, 53, 1000,
                               std::numeric_limits<int32_t>::max()};

// The checked build fails on any undefined float-to-integer conversion.
TEST(ParameterTableHostileInput, WholeNumberLawsSaturateInsteadOfOverflowing)
{
    for (const ExpectedRow& row : kExpectedRows)
    {
        if (row.kind != ConversionKind::LinearRounded && row.kind != ConversionKind::LinearTruncated)
            continue;
        SCOPED_TRACE(row.tag);
        for (float x : kHostileValues)
        {
            // 3e9 and ±1e30, scaled by a row's range, lie far beyond int32, yet the result must
            // still be a finite whole number.
            const float plain = table().toPlain(row.id, x);
            EXPECT_TRUE(std::isfinite(plain)) << x;
            EXPECT_EQ(plain, std::trunc(plain)) << x;
        }
        // NaN on any whole-number law gives 0.
        EXPECT_EQ(table().toPlain(row.id, kNaN), 0.0f);
    }
}

TEST(ParameterTableHostileInput, EveryLawAcceptsEveryValue)
{
    // The results are discarded; the test passes only if no row trips the checked build on any of
    // these inputs.
    for (int32_t id = 0; id < ParameterTable::kRowCount; ++id)
        for (float x : kHostileValues)
        {
            (void)table().toPlain(id, x);
            (void)table().toNormalized(id, x);
        }
}

TEST(ParameterTableHostileInput, IdsOutsideTheTableConvertAsIdentity)
{
    for (int32_t id : kHostileIds)
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(table().toPlain(id, 0.7f), 0.7f);
        EXPECT_EQ(table().toNormalized(id, 123.0f), 123.0f);
        // An id outside the table has a normalized default of 0, and the two log-offset calls need
        // only return.
        EXPECT_EQ(table().defaultNormalized(id), 0.0f);
        (void)table().logOffsetToPlain(id, 0.5f, 15.0f);
        (void)table().logOffsetToNormalized(id, 10.0f, 15.0f);
    }
}

TEST(ParameterTableHostileInput, PlainValueNeverReadsOutsideTheSet)
{
    // Exactly one set's worth of values: an id past 32 would read beyond it.
    const auto set = std::make_unique<float[]>(kValueSlotCount);
    // Each hostile id, and a null set below, must read as 0.
    for (int32_t id : kHostileIds)
        EXPECT_EQ(table().plainValue(id, set.get()), 0.0f) << id;
    EXPECT_EQ(table().plainValue(DecayTime, nullptr), 0.0f);
}

TEST(ParameterTableHostileInput, SetRowOutsideTheTableChangesNothing)
{
    ParameterTable scratch;
    for (int32_t id : kHostileIds)
        if (id != 33)
            scratch.setRow(id, 5, 6, 7, static_cast<int32_t>(ConversionKind::Linear));
    // Every row, including 33, must still match the shared table.
    for (int32_t id = 0; id < ParameterTable::kRowCount; ++id)
    {
        const auto i = static_cast<size_t>(id);
        EXPECT_EQ(scratch.defaultValue[i], table().defaultValue[i]);
        EXPECT_EQ(scratch.kind[i], table().kind[i]);
    }
}
} // namespace
