/*
 * Drives ParameterHistory against a live array of 31 values. push() takes block lengths and a
 * force flag and decides whether to take a snapshot; undo() and redo() copy a snapshot back into
 * the live array. The fixture sets up a ring of 64 snapshots at 48 kHz, and most tests change one
 * watched slot and read what was stored through newestStored(). The cases cover the three-second
 * wait for unforced snapshots, ring wrap-around, redo being cut off by a new store, NaN, counter
 * saturation, hostile input, unusable setups and allocation-free per-block calls.
 */
#include "processor/ParameterHistory.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/params/AllocationCounter.h"

namespace
{
constexpr int32_t kCapacity = 64;
constexpr int32_t kValues = 31;
constexpr size_t kWatched = 5; // the slot the tests change
constexpr float kStart = 0.25f;
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

class ParameterHistoryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        live.fill(kStart);
        live[17] = -std::numeric_limits<float>::infinity(); // as Flutter Time "off"
        // init takes the current live values as the first snapshot, which is why undoing past
        // every store returns kStart.
        history.init(kCapacity, kValues, live.data());
        history.setSampleRate(48000.0f);
    }

    // Stores value as a snapshot right away.
    void store(float value)
    {
        live[kWatched] = value;
        history.push(0, true);
    }

    // While the history stands at its newest snapshot, redo reloads it: the
    // watched value after that is what the newest snapshot holds.
    float newestStored()
    {
        // This also overwrites the live watched value with the stored one, so callers set the
        // value again before their next push.
        history.redo();
        return live[kWatched];
    }

    std::array<float, kValues> live{};
    ParameterHistory history;
};

struct IntervalCase
{
    float sampleRate;
    int32_t interval;
};

TEST_F(ParameterHistoryTest, UnforcedSnapshotsWaitForMoreThanThreeSecondsOfAudio)
{
    // Each interval is three seconds of samples, for example 48000 × 3 = 144000. A push of exactly
    // that many samples takes no snapshot and one more sample does, so the wait is strictly longer
    // than three seconds.
    const IntervalCase cases[] = {{44100.0f, 132300}, {48000.0f, 144000}, {22050.0f, 66150},
                                  {96000.0f, 288000}, {12345.678f, 37037}};
    for (const IntervalCase& c : cases)
    {
        SCOPED_TRACE(c.sampleRate);
        // Calling SetUp() again resets the live values and the history for each rate.
        SetUp();
        history.setSampleRate(c.sampleRate);
        live[kWatched] = 1.0f;
        history.push(c.interval, false);
        EXPECT_EQ(newestStored(), kStart);
        live[kWatched] = 1.0f;
        history.push(1, false);
        EXPECT_EQ(newestStored(), 1.0f);
    }
}

TEST_F(ParameterHistoryTest, ValueChangedEveryBlockIsStoredOncePer282Blocks)
{
    constexpr int32_t kBlock = 512;
    std::vector<int> storedAtBlock;
    for (int block = 1; block <= 600; ++block)
    {
        live[kWatched] = static_cast<float>(block);
        history.push(kBlock, false);
        if (newestStored() == static_cast<float>(block))
            storedAtBlock.push_back(block);
    }
    // 282 × 512 = 144384 is the first block total past 144000, since 281 × 512 = 143872. The count
    // then restarts, so the next store comes at block 564.
    EXPECT_EQ(storedAtBlock, (std::vector<int>{282, 564}));
}

TEST_F(ParameterHistoryTest, AfterALongPauseAChangeIsStoredInItsOwnBlock)
{
    // Blocks with no change still count toward the interval, so a change after them is stored at
    // once.
    for (int block = 0; block < 1000; ++block)
        history.push(512, false);
    live[kWatched] = 0.5f;
    history.push(512, false);
    EXPECT_EQ(newestStored(), 0.5f);
}

TEST_F(ParameterHistoryTest, UndoAndRedoWalkTheSnapshots)
{
    store(1.0f);
    store(2.0f);
    store(3.0f);
    const float expectedAfterEachStep[] = {2.0f, 1.0f, kStart, kStart};
    for (float expected : expectedAfterEachStep)
    {
        history.undo();
        EXPECT_EQ(live[kWatched], expected);
    }
    const float expectedAfterEachRedo[] = {1.0f, 2.0f, 3.0f, 3.0f};
    for (float expected : expectedAfterEachRedo)
    {
        history.redo();
        EXPECT_EQ(live[kWatched], expected);
    }
}

TEST_F(ParameterHistoryTest, SixtyFourSnapshotsLeaveSixtyThreeUndoSteps)
{
    for (int i = 1; i <= 64; ++i)
        store(static_cast<float>(i)); // the 64th overwrites the starting values
    for (int step = 1; step <= 63; ++step)
    {
        history.undo();
        EXPECT_EQ(live[kWatched], static_cast<float>(64 - step));
    }
    // The oldest kept snapshot holds 1; a further undo leaves every live value as it is.
    const auto beforeLastUndo = live;
    history.undo();
    EXPECT_EQ(live, beforeLastUndo);
}

TEST_F(ParameterHistoryTest, UndoAtOldestAndRedoAtNewestReplaceAnUnstoredChange)
{
    live[kWatched] = 9.0f;
    // Undo at the oldest snapshot and redo at the newest both reload that snapshot, discarding the
    // 9.0 that was never stored.
    history.undo();
    EXPECT_EQ(live[kWatched], kStart);
    live[kWatched] = 9.0f;
    history.redo();
    EXPECT_EQ(live[kWatched], kStart);
}

TEST_F(ParameterHistoryTest, StoringAfterUndoEndsRedo)
{
    store(1.0f);
    store(2.0f);
    store(3.0f);
    history.undo();
    history.undo();
    // Storing from the middle drops 2 and 3, so redo finds nothing newer than 7, and one undo
    // reaches 1.
    store(7.0f);
    history.redo();
    EXPECT_EQ(live[kWatched], 7.0f);
    history.undo();
    EXPECT_EQ(live[kWatched], 1.0f);
}

TEST_F(ParameterHistoryTest, ForcedPushesStoreOnlyWhatDiffers)
{
    store(1.0f);
    for (int i = 0; i < 5; ++i)
        history.push(0, true); // unchanged: no snapshot
    history.undo();
    EXPECT_EQ(live[kWatched], kStart);
}

TEST_F(ParameterHistoryTest, NaNNeverCountsAsAChange)
{
    live[kWatched] = std::numeric_limits<float>::quiet_NaN();
    // NaN compares unequal to everything, yet the forced push must not store it; redo then reloads
    // kStart.
    history.push(0, true);
    history.redo();
    EXPECT_EQ(live[kWatched], kStart);
}

TEST_F(ParameterHistoryTest, CounterSaturatesInsteadOfWrappingOverALongSession)
{
    // Far more than 2^31 samples without a change: a wrapped counter would turn
    // negative and hold the next change back for another 12 hours of audio.
    for (int i = 0; i < 4; ++i)
        history.push(kMaxInt, false);
    // A further 100000 seconds of 48 kHz blocks pile on top of the already huge count.
    for (int block = 0; block < 100000; ++block)
        history.push(48000, false);
    live[kWatched] = 0.5f;
    // A zero-length unforced push still stores, because the counter is already past the interval.
    history.push(0, false);
    EXPECT_EQ(newestStored(), 0.5f);
}

TEST_F(ParameterHistoryTest, NegativeBlockLengthsDoNotCount)
{
    live[kWatched] = 0.5f;
    history.push(144000, false);
    // 144000 samples alone are not past the interval; if the negative lengths subtracted, the
    // final single sample would not carry the count past it.
    history.push(-1000000, false);
    history.push(std::numeric_limits<int32_t>::min(), false);
    history.push(1, false);
    EXPECT_EQ(newestStored(), 0.5f);
}

TEST_F(ParameterHistoryTest, HostileSampleRatesStillLetForcedSnapshotsThrough)
{
    const float rates[] = {std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), -48000.0f, 0.0f, 1e30f};
    float value = 1.0f;
    for (float rate : rates)
    {
        SCOPED_TRACE(rate);
        history.setSampleRate(rate);
        // Whatever interval a bad rate yields, the forced store that follows must still take a
        // snapshot at once.
        history.push(512, false);
        store(value);
        EXPECT_EQ(newestStored(), value);
        value += 1.0f;
    }
}

TEST_F(ParameterHistoryTest, InitAgainStartsOverFromTheLiveValues)
{
    store(1.0f);
    store(2.0f);
    // Re-initialising drops both stores and takes the live 2.0 as the only snapshot, so undo stays
    // at 2.
    history.init(4, kValues, live.data());
    history.undo();
    EXPECT_EQ(live[kWatched], 2.0f);
    for (int i = 3; i <= 8; ++i)
        store(static_cast<float>(i)); // a ring of four keeps 5..8
    // Five undos from 8: three reach 5, and the rest stay on the oldest kept snapshot.
    for (int step = 0; step < 5; ++step)
        history.undo();
    EXPECT_EQ(live[kWatched], 5.0f);
}

TEST(ParameterHistoryUnusable, WithoutARingNothingIsTouched)
{
    std::array<float, kValues> live{};
    live.fill(0.5f);
    ParameterHistory fresh; // never initialised
    ParameterHistory noCapacity;
    noCapacity.init(0, kValues, live.data());
    ParameterHistory noValues;
    noValues.init(kCapacity, -3, live.data());
    ParameterHistory noLive;
    noLive.init(kCapacity, kValues, nullptr);
    // Never initialised, zero capacity, a negative value count and a null live array must each
    // leave the live values untouched by every call.
    for (ParameterHistory* history : {&fresh, &noCapacity, &noValues, &noLive})
    {
        history->setSampleRate(48000.0f);
        live[kWatched] = 0.75f;
        history->push(1000000, true);
        history->undo();
        history->redo();
        EXPECT_EQ(live[kWatched], 0.75f);
    }
}

TEST_F(ParameterHistoryTest, TickingUndoAndRedoNeverAllocate)
{
    // Built after SetUp, so the ring that init allocated is not counted; only the push, undo and
    // redo calls in the loop are.
    const AllocationCounter counter;
    for (int block = 0; block < 1000; ++block)
    {
        live[kWatched] = static_cast<float>(block);
        history.push(512, block % 7 == 0);
        if (block % 11 == 0)
            history.undo();
        if (block % 13 == 0)
            history.redo();
    }
    EXPECT_EQ(counter.allocations(), 0);
}
} // namespace
