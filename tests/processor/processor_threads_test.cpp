// Hosts may save and restore the processor state on their main thread while the audio thread
// runs blocks, and the controller reads the published state meanwhile; the editor's edits come
// on the main thread while another thread starts and stops processing. Built also with the
// thread sanitizer: any data race fails the run.
#include "processor/EditorEditMessage.h"
#include "processor/ParameterTable.h"
#include "processor/StateStream.h"
#include "tests/host/ParameterChanges.h"
#include "tests/processor/InProcessHost.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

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

}  // namespace
