/*
 * Checks how a room model places its taps and loops for pre-delay, flutter and tempo sync, using
 * makeRoom, allTaps, allLoops and energyCentre from the shared support header. Each test changes
 * settings through setters, calls update to rebuild the layout, and then measures sample positions
 * at 48 kHz. Setters clamp or reject bad values straight away, while taps and loops are measured
 * after update. The last test sweeps rates, sizes and settings to keep every tap and loop within
 * roomMaxDelaySamples.
 */
#include "RoomModelTestSupport.h"

#include "engine/NoteValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kRate = 48000.0f;

int32_t minOf(const std::vector<int32_t>& v)
{
    // An empty vector gives 0 instead of dereferencing an end iterator.
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

int32_t maxOf(const std::vector<int32_t>& v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

double meanOf(const std::vector<int32_t>& v)
{
    // Sums in double, so the mean of many sample positions keeps its fraction and the sum cannot
    // overflow int32.
    double sum = 0.0;
    for (int32_t x : v)
        sum += x;
    return sum / static_cast<double>(v.size());
}

// ---- pre-delay ----

TEST(Predelay, PutsTheEnergyCentreAtThePredelay)
{
    for (float ms : {80.0f, 250.0f, 1500.0f})
    {
        auto room = makeRoom();
        room->setPredelayTime(ms, true);
        room->update();
        // The energy centre must sit within one sample of the predelay counted in samples, e.g.
        // 250 ms at 48 kHz is 12000.
        EXPECT_NEAR(energyCentre(*room), static_cast<double>(ms) * 0.001 * static_cast<double>(kRate), 1.0) << ms;
    }
}

TEST(Predelay, ShortPredelayPutsTheFirstReflectionAtZero)
{
    auto room = makeRoom();
    room->setPredelayTime(0.5f, true);
    room->update();
    // At 0.5 ms, which is 24 samples, the earliest tap must sit exactly at sample 0 and not before
    // the input.
    EXPECT_EQ(minOf(allTaps(*room)), 0);
}

// With sync the centre lands at the predelay plus as many whole periods as
// keep every tap at or after sample 0.
TEST(Predelay, SyncStepsByWholePeriods)
{
    struct Case
    {
        float bpm;
        int32_t note;
    };
    for (const Case& c : {Case{120.0f, 1}, Case{300.0f, 1}, Case{999.0f, 1}, Case{120.0f, 16}})
    {
        RoomSettings s;
        s.sizeM = 25.0f;
        auto room = makeRoom(s);
        room->setTempo(c.bpm);
        room->setPredelayNote(static_cast<float>(c.note));
        room->setPredelaySync(true);
        room->setPredelayTime(5.0f, true); // ignored under sync
        // One note period in samples: note 16 at 120 bpm is 500 ms, or 24000 samples, and note 1
        // at 120 bpm is 62.5 ms, or 3000 samples.
        const double period = static_cast<double>(noteToMilliseconds(c.note, c.bpm)) * 0.001 * static_cast<double>(kRate);
        room->update();
        const double centre = energyCentre(*room);
        const double periods = centre / period;
        // each step moves by whole samples (the shift is truncated), so the
        // centre may stray by up to a sample per period
        EXPECT_NEAR(periods, std::round(periods), (std::round(periods) + 1.0) / period) << c.bpm << " " << c.note;
        // At least one whole period always lies before the centre, even when no tap would
        // otherwise fall before sample 0.
        EXPECT_GE(std::round(periods), 1.0);
        const int32_t first = minOf(allTaps(*room));
        EXPECT_GE(first, 0);
        // one period less would put a tap before the input (unless none was needed)
        if (std::round(periods) > 1.0)
        {
            // Moving the centre one period earlier would move the earliest tap by the same amount,
            // which must take it below zero.
            EXPECT_LT(first - period, 0.0) << c.bpm << " " << c.note;
        }
    }
}

// With predelay synced, setPredelayTime leaves isDirty false, and flutter note 0 is the off note,
// so the flutter time has no effect either; the tempo change does mark the room.
TEST(Predelay, TimeChangesUnderSyncDoNotMarkTheRoom)
{
    auto room = makeRoom();
    room->setPredelaySync(true);
    room->setPredelayNote(8.0f);
    room->update();
    room->setPredelayTime(300.0f, true);
    room->setFlutterSync(true);
    room->setFlutterNote(0.0f);
    room->setFlutterTime(300.0f, true);
    EXPECT_FALSE(room->isDirty());
    room->setTempo(120.0f); // moves the synced predelay
    EXPECT_TRUE(room->isDirty());
}

// ---- flutter ----

struct FlutterCase
{
    float periodMs;
    float persist;
};

void PrintTo(const FlutterCase& c, std::ostream* os)
{
    *os << c.periodMs << " ms, persist " << c.persist;
}

class Flutter : public ::testing::TestWithParam<FlutterCase>
{
};

TEST_P(Flutter, MeanLoopIsWholePeriodsAndDecayIsKept)
{
    const FlutterCase& f = GetParam();
    auto plain = makeRoom();
    plain->update();
    // The gain of a room without flutter, taken as the per-pass gain from the gain table.
    const float tableGain = plain->feedbackGain;

    auto room = makeRoom();
    room->setFlutterTime(f.periodMs, true);
    room->setFlutterPersist(f.persist);
    room->update();
    // The mean loop length divided by the flutter period must be a whole number, at least one, to
    // within 1e-3.
    const double periods = static_cast<double>(room->meanLoopMs / f.periodMs);
    EXPECT_NEAR(periods, std::round(periods), 1e-3) << f.periodMs;
    EXPECT_GE(std::round(periods), 1.0);
    // a loop h / M times longer needs its per-pass gain raised to that power
    EXPECT_NEAR(room->feedbackGain, -std::pow(std::fabs(tableGain), room->flutterPower), 1e-6f);
    // flutterPower is the mean loop length over the plain room's, so a loop twice as long squares
    // the gain: a magnitude of 0.8 becomes 0.64, then negated.
    EXPECT_NEAR(room->flutterPower, room->meanLoopMs / plain->meanLoopMs, 1e-3f);
    // Reshaping the loops must not push any loop length below zero.
    for (int32_t loop : allLoops(*room))
        EXPECT_GE(loop, 0);
}

INSTANTIATE_TEST_SUITE_P(Periods, Flutter,
                         ::testing::Values(FlutterCase{50.0f, 0.5f}, FlutterCase{125.0f, 0.0f}, FlutterCase{333.0f, 0.3f},
                                           FlutterCase{500.0f, 0.8f}, FlutterCase{2000.0f, 1.0f}));

TEST(Flutter, PersistOneGathersEveryLoopAtTheMean)
{
    auto room = makeRoom();
    room->setFlutterTime(250.0f, true);
    room->setFlutterPersist(1.0f);
    room->update();
    const std::vector<int32_t> loops = allLoops(*room);
    // With persist 1 the loops differ by at most one sample and average 12000 samples, which is
    // 250 ms at 48 kHz.
    EXPECT_LE(maxOf(loops) - minOf(loops), 1);
    EXPECT_NEAR(meanOf(loops), 250.0 * 0.001 * static_cast<double>(kRate), 1.0);
}

TEST(Flutter, PersistHalfKeepsTheSpreadAndOthersReshapeIt)
{
    auto plain = makeRoom();
    plain->update();
    // Spread of the plain room's loops, the reference that the flutter spread is compared against.
    const int32_t spread = maxOf(allLoops(*plain)) - minOf(allLoops(*plain));
    for (float persist : {0.49f, 0.5f, 0.51f})
    {
        auto room = makeRoom();
        room->setFlutterTime(400.0f, true);
        room->setFlutterPersist(persist);
        room->update();
        const int32_t flutterSpread = maxOf(allLoops(*room)) - minOf(allLoops(*room));
        // The exact float comparison is fine here because persist comes straight from the literal
        // list.
        if (persist == 0.5f)
        {
            EXPECT_EQ(flutterSpread, spread);
        }
        else
        {
            // Just either side of 0.5 the spread must already differ, so only 0.5 keeps the
            // original spread.
            EXPECT_NE(flutterSpread, spread) << persist;
        }
    }
}

TEST(Flutter, FreezeEchoesForcePersistOneAndFlutterOffForcesZero)
{
    auto room = makeRoom();
    // persist is the value in force and flutterPersist the stored setting; with no flutter period
    // the setting is kept, but persist reads 0 until a period is set.
    room->setFlutterPersist(0.2f);
    EXPECT_EQ(room->persist, 0.0f); // flutter off
    room->setFlutterTime(200.0f, true);
    EXPECT_FLOAT_EQ(room->persist, 0.2f);
    room->setFreezeEchoes(true);
    // Freeze overrides the setting with 1.
    EXPECT_EQ(room->persist, 1.0f);
    // Turning flutter off zeroes both the period and persist even while freeze is on, so flutter
    // off takes precedence over freeze.
    room->setFlutterTime(200.0f, false);
    EXPECT_EQ(room->persist, 0.0f);
    EXPECT_EQ(room->flutterPeriodMs, 0.0f);
}

TEST(Flutter, SyncedPeriodFollowsTheTempo)
{
    auto room = makeRoom();
    room->setFlutterSync(true);
    room->setFlutterNote(16.0f);
    room->setTempo(120.0f);
    // Note 16 is one beat, so the period is 60000 / bpm ms: 500 at 120 bpm and 1000 at 60 bpm.
    EXPECT_FLOAT_EQ(room->flutterPeriodMs, 500.0f);
    room->setTempo(60.0f);
    EXPECT_FLOAT_EQ(room->flutterPeriodMs, 1000.0f);
    room->setFlutterNote(0.0f); // "off"
    EXPECT_EQ(room->flutterPeriodMs, 0.0f);
}

// ---- tempo and limits ----

TEST(RoomTempo, UnusableTemposKeepTheLastGoodOne)
{
    auto room = makeRoom();
    room->setTempo(128.0f);
    // 0.001 and 1e9 are finite and positive yet still rejected, like zero, negatives, infinities
    // and NaN; the tempo stays at 128.
    for (float bpm : {0.0f, -120.0f, kInf, -kInf, kNaN, 1e9f, 0.001f})
    {
        room->setTempo(bpm);
        EXPECT_EQ(room->tempo, 128.0f) << bpm;
    }
}

TEST(RoomTempo, SyncedTimesAreCappedAtTheRingLimits)
{
    auto room = makeRoom();
    room->setTempo(20.0f);
    // At 20 bpm note 32, two beats, is 6000 ms, and the test expects each synced time to be cut to
    // its own cap.
    room->setPredelayNote(32.0f);
    room->setPredelaySync(true);
    room->setFlutterNote(32.0f);
    room->setFlutterSync(true);
    EXPECT_EQ(room->predelayMs, kMaxPredelayMs);
    EXPECT_EQ(room->flutterPeriodMs, kMaxFlutterPeriodMs);
}

TEST(RoomTempo, HostileTimingValuesStayInRange)
{
    auto room = makeRoom();
    // An infinite predelay becomes 0, while a huge finite one is clamped to the maximum.
    room->setPredelayTime(kInf, true);
    EXPECT_EQ(room->predelayMs, 0.0f);
    room->setPredelayTime(1e9f, true);
    EXPECT_EQ(room->predelayMs, kMaxPredelayMs);
    // A negative flutter time gives the minimum period, but NaN turns flutter off.
    room->setFlutterTime(-5.0f, true);
    EXPECT_EQ(room->flutterPeriodMs, kMinFlutterTimeMs);
    room->setFlutterTime(kNaN, true);
    EXPECT_EQ(room->flutterPeriodMs, 0.0f);
    // A NaN persist restores kDefaultFlutterPersist; note indexes clamp to 0 to 32, and NaN gives
    // 0.
    room->setFlutterPersist(kNaN);
    EXPECT_EQ(room->flutterPersist, kDefaultFlutterPersist);
    room->setPredelayNote(1e9f);
    EXPECT_EQ(room->predelayNote, 32);
    room->setFlutterNote(-3.0f);
    EXPECT_EQ(room->flutterNote, 0);
    room->setPredelayNote(kNaN);
    EXPECT_EQ(room->predelayNote, 0);
}

// Whatever the settings, no tap or loop exceeds what the rings are sized for.
TEST(RoomTempo, TapsAndLoopsStayWithinTheRingLimit)
{
    // Covers 24 combinations of rate, size, persist and sync, each at extreme settings: 1500 ms
    // predelay and 2000 ms flutter unsynced at 20 bpm, or the shortest note synced at 999 bpm.
    for (float rate : {22050.0f, 192000.0f})
        for (float size : {1.5f, 25.0f})
            for (float persist : {0.0f, 0.5f, 1.0f})
                for (bool sync : {false, true})
                {
                    RoomSettings s;
                    s.sampleRate = rate;
                    s.sizeM = size;
                    s.headphones = 2.0f;
                    auto room = makeRoom(s);
                    room->setTempo(sync ? 999.0f : 20.0f);
                    room->setPredelayTime(1500.0f, true);
                    room->setFlutterTime(2000.0f, true);
                    room->setPredelayNote(sync ? 1.0f : 32.0f);
                    room->setFlutterNote(sync ? 1.0f : 32.0f);
                    room->setPredelaySync(sync);
                    room->setFlutterSync(sync);
                    room->setFlutterPersist(persist);
                    // update must report success; ASSERT stops this pass before it measures a
                    // layout that failed to build.
                    ASSERT_TRUE(room->update());
                    // The ring length the room is sized for at this rate, which bounds every tap
                    // and loop.
                    const int32_t limit = roomMaxDelaySamples(rate);
                    EXPECT_GE(minOf(allTaps(*room)), 0);
                    EXPECT_LE(maxOf(allTaps(*room)), limit);
                    EXPECT_GE(minOf(allLoops(*room)), 0);
                    EXPECT_LE(maxOf(allLoops(*room)), limit);
                    EXPECT_TRUE(std::isfinite(room->feedbackGain));
                    // The feedback gain must be finite and not below -1.
                    EXPECT_GE(room->feedbackGain, -1.0f);
                }
}
} // namespace
