// The queue that carries editor edits to the audio thread: order kept, a full queue refuses
// without touching what it holds, and edits put in by several threads while one thread takes
// them out each arrive exactly once.
#include "processor/EditorEditQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Steinberg::Vst::EditorEdit;
using Steinberg::Vst::EditorEditQueue;

TEST(EditorEditQueue, KeepsOrderAndRefusesWhenFullWithoutLosingWhatItHolds)
{
    EditorEditQueue queue;
    EditorEdit edit;
    EXPECT_FALSE(queue.take(edit)) << "empty";
    // Three laps round the ring: positions wrap and cells are reused.
    for (int lap = 0; lap < 3; ++lap) {
        for (uint32_t i = 0; i < EditorEditQueue::kCapacity; ++i)
            ASSERT_TRUE(queue.put({static_cast<int32_t>(i), static_cast<float>(lap)}));
        EXPECT_FALSE(queue.put({-1, -1.0f})) << "full";
        for (uint32_t i = 0; i < EditorEditQueue::kCapacity; ++i) {
            ASSERT_TRUE(queue.take(edit));
            EXPECT_EQ(edit.id, static_cast<int32_t>(i));
            EXPECT_EQ(edit.value, static_cast<float>(lap));
        }
        EXPECT_FALSE(queue.take(edit));
    }
}

TEST(EditorEditQueue, EditsFromSeveralThreadsArriveOnceEachInEachThreadsOrder)
{
    constexpr int kThreads = 4;
    constexpr int kEditsPerThread = 20000;
    EditorEditQueue queue;
    std::atomic<bool> go{false};
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([&, t] {
            while (!go.load()) {
            }
            for (int i = 0; i < kEditsPerThread; ++i)
                while (!queue.put({t, static_cast<float>(i)}))
                    std::this_thread::yield();  // full: the taker makes room
        });
    go.store(true);
    std::vector<int> nextOfThread(kThreads, 0);
    int taken = 0;
    EditorEdit edit;
    while (taken < kThreads * kEditsPerThread) {
        if (!queue.take(edit))
            continue;
        ASSERT_GE(edit.id, 0);
        ASSERT_LT(edit.id, kThreads);
        ASSERT_EQ(edit.value, static_cast<float>(nextOfThread[edit.id])) << "thread " << edit.id;
        ++nextOfThread[edit.id];
        ++taken;
    }
    for (auto& sender : senders)
        sender.join();
    EXPECT_FALSE(queue.take(edit));
}

}  // namespace
