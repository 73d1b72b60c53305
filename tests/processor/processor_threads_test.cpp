// Hosts may save and restore the processor state on their main thread while the audio thread
// runs blocks, and the controller reads the published state meanwhile; the editor's edits come
// on the main thread while another thread starts and stops processing. Built also with the
// thread sanitizer: any data race fails the run.
#include "processor/EditorEditMessage.h"
#include "processor/ParameterTable.h"
#include "processor/StateStream.h"
#include "processor/WorkClaim.h"
#include "tests/host/ParameterChanges.h"
#include "tests/params/AllocationCounter.h"
#include "tests/processor/InProcessHost.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

using inprocess::MessageRoadHost;
using inprocess::ProcessorUnderTest;

// An image whose entries 3..12 all hold one "generation" value: a torn image would mix two.
StateImage generationImage(int generation)
{
    StateImage image{};
    const float value = static_cast<float>(generation % 1000) / 1000.0f;
    for (int entry = 0; entry < kStateEntries; ++entry)
        image[entry] = 0.5f;
    for (int id = 3; id <= 12; ++id)
        image[id] = value;
    image[0] = 0.0f;
    image[1] = 0.0f;
    image[14] = 1.0f;
    image[FreezeFeedbackRef] = image[FreezeWetRef] = -1.0f;
    image[FreezeFeedbackRef + kSetBOffset] = image[FreezeWetRef + kSetBOffset] = -1.0f;
    return image;
}

TEST(ProcessorThreads, StateSavedAndRestoredWhileBlocksRun)
{
    ProcessorUnderTest plugin;
    ASSERT_TRUE(plugin.start());
    auto& component = plugin.component;
    auto& processor = plugin.processor;
    processor->setProcessing(true);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        for (int n = 0; !stop.load(); ++n) {
            plugin.processNoise(n);
            blocks.store(n + 1);
        }
    });

    int torn = 0;
    int unclean = 0;
    int generation = 0;
    // At least 400 restores and enough blocks for meter publications on the way.
    while (++generation <= 400 || (blocks.load() < 300 && generation < 1000000)) {
        MemoryStream restore;
        writeStateStream(&restore, generationImage(generation));
        restore.seek(0, IBStream::kIBSeekSet, nullptr);
        ASSERT_EQ(component->setState(&restore), kResultOk);

        MemoryStream saved;
        ASSERT_EQ(component->getState(&saved), kResultOk);
        saved.seek(0, IBStream::kIBSeekSet, nullptr);
        StateImage image{};
        ASSERT_TRUE(readStateStream(&saved, image));
        for (int id = 4; id <= 12; ++id)
            torn += image[id] != image[3] ? 1 : 0;
        for (float value : image)
            unclean += std::isnan(value) ? 1 : 0;

        // What the controller does with a delivered block, on this (the main) thread.
        MeterBlock block{};
        if (plugin.host.exchange.lastBlock(block)) {
            for (int entry = 0; entry < kStateEntries; ++entry)
                unclean += std::isnan(std::atomic_ref<float>(block.processorState[entry]).load(std::memory_order_relaxed));
            for (int id = 0; id < kValueSlotCount; ++id)
                std::atomic_ref<float>(block.appliedValues[id]).store(0.25f, std::memory_order_relaxed);
            std::atomic_ref<float>(*block.elapsedSeconds).store(0.0f, std::memory_order_relaxed);
        }
        std::this_thread::yield();
    }
    stop.store(true);
    audio.join();

    EXPECT_EQ(torn, 0);
    EXPECT_EQ(unclean, 0);
    MeterBlock block{};
    EXPECT_TRUE(plugin.host.exchange.lastBlock(block));
    processor->setProcessing(false);
    EXPECT_EQ(component->setActive(false), kResultOk);
    // Once inactive the last restored state is in force.
    MemoryStream saved;
    ASSERT_EQ(component->getState(&saved), kResultOk);
    saved.seek(0, IBStream::kIBSeekSet, nullptr);
    StateImage image{};
    ASSERT_TRUE(readStateStream(&saved, image));
    EXPECT_EQ(image[3], generationImage(generation - 1)[3]);
    EXPECT_EQ(plugin.connection->disconnect(&plugin.peer), kResultOk);
    EXPECT_EQ(component->terminate(), kResultOk);
}

StateImage savedState(ProcessorUnderTest& plugin)
{
    MemoryStream saved;
    EXPECT_EQ(plugin.component->getState(&saved), kResultOk);
    saved.seek(0, IBStream::kIBSeekSet, nullptr);
    StateImage image{};
    EXPECT_TRUE(readStateStream(&saved, image));
    return image;
}

tresult sendEditorEdit(ProcessorUnderTest& plugin, ParamID id, double value)
{
    auto message = owned(new HostMessage());
    message->setMessageID(EditorEditMessage::kId);
    message->getAttributes()->setInt(EditorEditMessage::kParamId, id);
    message->getAttributes()->setFloat(EditorEditMessage::kValue, value);
    return plugin.connection->notify(message);
}

// Ardour starts and stops processing on its process thread too (a track that comes back); the
// editor's edits keep coming on the main thread meanwhile. Each acts at once, once, in order.
TEST(ProcessorThreads, EditorEditsActOnceInOrderWhileAnotherThreadStartsAndStopsProcessing)
{
    ProcessorUnderTest plugin;
    ASSERT_TRUE(plugin.start());
    std::atomic<bool> stop{false};
    std::atomic<int> cycles{0};
    std::thread audio([&] {
        for (int cycle = 0; !stop.load(); ++cycle) {
            plugin.processor->setProcessing(true);
            for (int n = 0; n < 4; ++n)
                plugin.processNoise(cycle * 4 + n);
            plugin.processor->setProcessing(false);
            plugin.component->setActive(false);
            plugin.component->setActive(true);
            cycles.store(cycle + 1);
        }
    });

    const ParameterTable table;
    constexpr int kPresets = 28;
    int preset = 0;
    int wrong = 0;
    for (int edit = 0; edit < 3000 || (cycles.load() < 50 && edit < 1000000); ++edit) {
        if (edit % 3 == 0) {
            preset = (edit / 3) % kPresets;
            ASSERT_EQ(sendEditorEdit(plugin, LoadPreset, table.toNormalized(LoadPreset, static_cast<float>(preset))),
                      kResultOk);
        } else {
            preset = (preset + 1) % kPresets;
            ASSERT_EQ(sendEditorEdit(plugin, NextPreset, 1.0), kResultOk);
        }
        if (edit % 16 == 0)
            wrong += savedState(plugin)[LoadPreset] != table.toNormalized(LoadPreset, static_cast<float>(preset));
    }
    stop.store(true);
    audio.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(savedState(plugin)[LoadPreset], table.toNormalized(LoadPreset, static_cast<float>(preset)));
    EXPECT_EQ(plugin.component->setActive(false), kResultOk);
    EXPECT_EQ(plugin.connection->disconnect(&plugin.peer), kResultOk);
    EXPECT_EQ(plugin.component->terminate(), kResultOk);
}

// Blocks that run while the main thread holds the state (here: saving all the time) keep the
// host's changes for the next block that holds it: none is lost, none acts twice.
TEST(ProcessorThreads, HostChangesOfBlocksThatRunWhileTheStateIsHeldElsewhereAreKept)
{
    ProcessorUnderTest plugin;
    ASSERT_TRUE(plugin.start());
    plugin.processor->setProcessing(true);
    const ParameterTable table;
    const float firstRoom = table.toPlain(RoomShape, savedState(plugin)[RoomShape]);
    constexpr int kBlocks = 3000;
    std::atomic<bool> done{false};
    std::thread audio([&] {
        vst3host::ParameterChanges changes;
        for (int block = 0; block < kBlocks; ++block) {
            changes.clear();
            changes.add(NextRoom, 0, 1.0);
            changes.add(OutputGain, 0, static_cast<double>(block % 100) / 100.0);
            plugin.processNoise(block, &changes);
        }
        done.store(true);
    });
    while (!done.load())
        savedState(plugin);
    audio.join();
    ASSERT_EQ(plugin.processNoise(kBlocks), kResultOk);  // takes what the last blocks kept

    const StateImage image = savedState(plugin);
    EXPECT_FLOAT_EQ(table.toPlain(RoomShape, image[RoomShape]), firstRoom + kBlocks);
    EXPECT_FLOAT_EQ(image[OutputGain], static_cast<float>((kBlocks - 1) % 100) / 100.0f);
    EXPECT_EQ(plugin.component->setActive(false), kResultOk);
    EXPECT_EQ(plugin.connection->disconnect(&plugin.peer), kResultOk);
    EXPECT_EQ(plugin.component->terminate(), kResultOk);
}

// Ardour runs a track's blocks on any of its process threads, moving it from cycle to cycle, and
// flushes it (deactivate, activate) on the thread of the cycle, while its main thread turns the
// run loop whose timer sends the exchange's blocks as messages. Every message and timer stays on
// the main thread, no flush allocates, and the meters keep coming: after flushes on the thread
// that ran the last block and on others, and after the main thread deactivated in between.
TEST(ProcessorThreads, BlocksAndFlushesOnMovingProcessThreadsLeaveTheExchangeToTheMainThread)
{
    MessageRoadHost host;
    ProcessorUnderTest plugin;
    plugin.context = &host;
    ASSERT_TRUE(plugin.start());
    plugin.processor->setProcessing(true);

    constexpr int kThreads = 3;
    constexpr int kCycles = 1200;
    constexpr int kFlushEvery = 7;
    std::atomic<int> cycle{0};  // the cycle to run next; -1 ends the threads
    std::atomic<int> flushAllocations{0};
    std::atomic<int> flushesOnLastBlockThread{0};
    std::atomic<int> flushesOnOtherThread{0};
    std::atomic<int> lastBlockThread{-1};
    // A cheap shuffle of which thread runs which cycle, as a graph's threads pick up work.
    const auto runsCycle = [](int n) { return static_cast<int>((static_cast<unsigned>(n) * 2654435761u) >> 7) % kThreads; };
    const auto flush = [&] {
        const AllocationCounter allocations;
        plugin.processor->setProcessing(false);
        plugin.component->setActive(false);
        plugin.component->setActive(true);
        plugin.processor->setProcessing(true);
        flushAllocations += static_cast<int>(allocations.allocations());
    };
    const auto runUntil = [&](int end) {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int n = cycle.load(std::memory_order_acquire); n < end; n = cycle.load(std::memory_order_acquire)) {
                    if (runsCycle(n) != t) {
                        std::this_thread::yield();
                        continue;
                    }
                    if (n % kFlushEvery == 0) {
                        flush();
                        ++(lastBlockThread.load() == t ? flushesOnLastBlockThread : flushesOnOtherThread);
                    }
                    plugin.processNoise(n);
                    lastBlockThread.store(t);
                    cycle.store(n + 1, std::memory_order_release);
                }
            });
        // The main thread turns the run loop meanwhile: the timer drains the queue.
        while (cycle.load(std::memory_order_acquire) < end) {
            host.runLoop.turn();
            std::this_thread::yield();
        }
        for (auto& thread : threads)
            thread.join();
        host.runLoop.turn();
    };

    runUntil(kCycles / 2);
    const int metersBefore = plugin.peer.meterMessages.load();
    EXPECT_GT(metersBefore, 0);
    // The main thread deactivates; the next cycle's flush activates on a process thread.
    plugin.processor->setProcessing(false);
    ASSERT_EQ(plugin.component->setActive(false), kResultOk);
    runUntil(kCycles);

    EXPECT_GT(plugin.peer.meterMessages.load(), metersBefore) << "meters after the flushes";
    EXPECT_GT(flushesOnLastBlockThread.load(), 0);
    EXPECT_GT(flushesOnOtherThread.load(), 0);
    EXPECT_EQ(flushAllocations.load(), 0);
    EXPECT_EQ(plugin.peer.offMainThread.load(), 0) << "messages sent from a process thread";
    EXPECT_EQ(host.runLoop.offMainThread.load(), 0) << "timers changed from a process thread";
    EXPECT_EQ(plugin.connection->disconnect(&plugin.peer), kResultOk);
    EXPECT_EQ(plugin.component->terminate(), kResultOk);
}

// The host's changes of blocks that ran while another thread held the state are applied in the
// order sent, commands and values interleaved: pairs that do not commute end as they would have
// block by block, in the saved state and in the sound.
TEST(ProcessorThreads, KeptHostChangesActInTheOrderSent)
{
    const ParameterTable table;
    // Per block, two changes in this order (the second of each pair depends on the first).
    const auto changesOf = [&](int block, vst3host::ParameterChanges& changes) {
        const double value = static_cast<double>(block % 50) / 50.0;
        changes.clear();
        switch (block % 5) {
        case 0: changes.add(NextPreset, 0, 1.0); changes.add(OutputGain, 0, value); break;
        case 1: changes.add(Undo, 0, 1.0); changes.add(DecayTime, 0, value); break;
        case 2: changes.add(AcoustWetness, 0, value); changes.add(AB, 0, 1.0); break;
        case 3: changes.add(AB, 0, 0.0); changes.add(RoomSize, 0, value); break;
        default: changes.add(Paste, 0, 1.0); changes.add(DryWet, 0, value); break;
        }
    };
    constexpr int kBlocks = 2000;
    // The same blocks with the state always at hand, on this thread alone.
    ProcessorUnderTest reference;
    ASSERT_TRUE(reference.start());
    reference.processor->setProcessing(true);
    vst3host::ParameterChanges changes;
    for (int block = 0; block < kBlocks; ++block) {
        changesOf(block, changes);
        reference.processNoise(block, &changes);
    }

    ProcessorUnderTest plugin;
    ASSERT_TRUE(plugin.start());
    plugin.processor->setProcessing(true);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        vst3host::ParameterChanges blockChanges;
        for (int block = 0; block < kBlocks; ++block) {
            changesOf(block, blockChanges);
            plugin.processNoise(block, &blockChanges);
        }
        done.store(true);
    });
    while (!done.load())
        savedState(plugin);  // holds the state again and again: many blocks go without it
    audio.join();
    // The last blocks' kept changes act with the next block; then both play the same.
    const auto same = [&](int block) {
        plugin.processNoise(block);
        reference.processNoise(block);
    };
    same(kBlocks);
    const StateImage saved = savedState(plugin);
    const StateImage expected = savedState(reference);
    for (int entry = 0; entry < kStateEntries; ++entry)
        EXPECT_EQ(saved[entry], expected[entry]) << "state entry " << entry;

    // The same settings sound the same once the tails of the differently timed changes are gone.
    constexpr int kSilentBlocks = 48000 * 4 / ProcessorUnderTest::kBlock;
    float loudest = 0.0f;
    float largestDifference = 0.0f;
    for (int block = 0; block < kSilentBlocks; ++block) {
        const auto run = [block](ProcessorUnderTest& p) {
            std::fill(std::begin(p.left), std::end(p.left), 0.0f);
            std::fill(std::begin(p.right), std::end(p.right), 0.0f);
            if (block == kSilentBlocks - 100)
                p.left[0] = p.right[0] = 1.0f;  // an impulse near the end
            return p.processBuffers();
        };
        ASSERT_EQ(run(plugin), kResultOk);
        ASSERT_EQ(run(reference), kResultOk);
        if (block < kSilentBlocks - 100)
            continue;
        for (int i = 0; i < ProcessorUnderTest::kBlock; ++i) {
            loudest = std::max(loudest, std::fabs(reference.outLeft[i]));
            largestDifference = std::max(largestDifference, std::fabs(plugin.outLeft[i] - reference.outLeft[i]));
            largestDifference = std::max(largestDifference, std::fabs(plugin.outRight[i] - reference.outRight[i]));
        }
    }
    EXPECT_GT(loudest, 0.01f);
    EXPECT_LT(largestDifference, 1e-4f * loudest);
    for (auto* p : {&plugin, &reference}) {
        EXPECT_EQ(p->component->setActive(false), kResultOk);
        EXPECT_EQ(p->connection->disconnect(&p->peer), kResultOk);
        EXPECT_EQ(p->component->terminate(), kResultOk);
    }
}

// A thread that takes the claim back to back still leaves the audio thread its turn: after a
// block that went without, the taker waits until a block has had the claim, so from a block that
// went without to the next one that holds it, the taker holds it at most twice (once already on
// its way).
TEST(ProcessorThreads, AThreadTakingTheClaimBackToBackLeavesBlocksTheirTurn)
{
    WorkClaim claim;
    std::atomic<bool> done{false};
    std::atomic<int> takerHolds{0};
    std::thread taker([&] {
        while (!done.load()) {
            const WorkClaim::Held held(claim);
            takerHolds.fetch_add(1, std::memory_order_relaxed);
        }
    });
    while (takerHolds.load() == 0)
        std::this_thread::yield();
    constexpr int kBlocks = 3000;
    int heldBlocks = 0;
    int holdsAtFirstWithout = -1;  // none since the last block that held the claim
    int mostHoldsWhileBlocksWent = 0;
    for (int block = 0; block < kBlocks; ++block) {
        const WorkClaim::HeldForBlock held(claim);
        const int holds = takerHolds.load(std::memory_order_relaxed);
        if (!held && holdsAtFirstWithout < 0)
            holdsAtFirstWithout = holds;
        if (held) {
            if (holdsAtFirstWithout >= 0)
                mostHoldsWhileBlocksWent = std::max(mostHoldsWhileBlocksWent, holds - holdsAtFirstWithout);
            holdsAtFirstWithout = -1;
            ++heldBlocks;
        }
        std::this_thread::yield();
    }
    done.store(true);
    taker.join();
    EXPECT_GT(heldBlocks, 0);
    EXPECT_LE(mostHoldsWhileBlocksWent, 2) << heldBlocks << " of " << kBlocks << " blocks held the claim";
}

}  // namespace
