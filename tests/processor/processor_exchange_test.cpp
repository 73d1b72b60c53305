// The processor's side of the host's data exchange: the queue's shape, what a meter block
// carries and where its addresses lead, and that a closed queue is never touched again.
#include "processor/ParameterIds.h"
#include "tests/host/ParameterChanges.h"
#include "tests/params/AllocationCounter.h"
#include "tests/processor/InProcessHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

namespace {

using namespace inprocess;

float relaxedRead(const float* address)
{
    return std::atomic_ref<float>(*const_cast<float*>(address)).load(std::memory_order_relaxed);
}

class ProcessorExchange : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(plugin.start()); }
    void runNoise(int blocks)
    {
        for (int b = 0; b < blocks; ++b)
            ASSERT_EQ(plugin.processNoise(b), kResultOk);
    }
    void send(ParamID id, double value)
    {
        auto changes = owned(new vst3host::ParameterChanges());
        changes->add(id, 0, value);
        ASSERT_EQ(plugin.processNoise(0, changes), kResultOk);
    }
    RecordingExchange& exchange() { return plugin.host.exchange; }
    MeterBlock lastBlock()
    {
        MeterBlock block{};
        EXPECT_TRUE(exchange().lastBlock(block));
        return block;
    }

    ProcessorUnderTest plugin;
};

TEST_F(ProcessorExchange, QueueHoldsOneBlockOfOneMeterBlock)
{
    EXPECT_EQ(exchange().opened, 1);
    EXPECT_EQ(exchange().blockSize, sizeof(MeterBlock));
    EXPECT_EQ(exchange().numBlocks, 1u);
    EXPECT_EQ(exchange().alignment, 32u);
}

TEST_F(ProcessorExchange, BlocksCarryLevelsAndLeadToTheLiveState)
{
    runNoise(400);  // about a second: 60 publications
    EXPECT_GE(exchange().sent, 50);
    const MeterBlock block = lastBlock();
    EXPECT_GT(block.inputLevelL, 0.1f);
    EXPECT_GT(block.inputLevelR, 0.1f);
    EXPECT_GT(block.outputLevelL, 0.0f);
    EXPECT_TRUE(std::isfinite(block.outputLevelR));
    ASSERT_NE(block.processorState, nullptr);
    ASSERT_NE(block.appliedValues, nullptr);
    ASSERT_NE(block.elapsedSeconds, nullptr);

    const double blockSeconds = ProcessorUnderTest::kBlock / 48000.0;
    EXPECT_NEAR(relaxedRead(block.elapsedSeconds), 400 * blockSeconds, 0.01);
    std::atomic_ref<float>(*block.elapsedSeconds).store(0.0f);  // the controller read the meters
    runNoise(10);
    EXPECT_NEAR(relaxedRead(block.elapsedSeconds), 10 * blockSeconds, 0.001);

    // A change from the host is applied and recorded as exchanged; a preset load changes the
    // state inside the processor, which the controller sees against the applied values.
    send(DecayTime, 0.7);
    EXPECT_FLOAT_EQ(relaxedRead(block.processorState + DecayTime), 0.7f);
    EXPECT_FLOAT_EQ(relaxedRead(block.appliedValues + DecayTime), 0.7f);
    send(LoadPreset, 3.0 / 27.0);
    EXPECT_FLOAT_EQ(relaxedRead(block.processorState + DecayTime), 0.625f);
    EXPECT_FLOAT_EQ(relaxedRead(block.appliedValues + DecayTime), 0.7f);
}

TEST_F(ProcessorExchange, ClosedQueueIsNeverTouchedAgain)
{
    runNoise(20);
    // A deactivation keeps the queue: the connection's end closes it.
    ASSERT_EQ(plugin.component->setActive(false), kResultOk);
    EXPECT_EQ(exchange().closed, 0);
    ASSERT_EQ(plugin.connection->disconnect(&plugin.peer), kResultOk);
    EXPECT_EQ(exchange().closed, 1);
    EXPECT_FALSE(exchange().locked);
    // Reconnecting while inactive replaces the handler; activation opens a fresh queue.
    ASSERT_EQ(plugin.connection->connect(&plugin.peer), kResultOk);
    EXPECT_EQ(exchange().opened, 1);
    ASSERT_EQ(plugin.component->setActive(true), kResultOk);
    EXPECT_EQ(exchange().opened, 2);
    const int sentBefore = exchange().sent;
    runNoise(40);
    EXPECT_GT(exchange().sent, sentBefore);
    // Disconnecting while active closes the queue before the handler goes.
    ASSERT_EQ(plugin.connection->disconnect(&plugin.peer), kResultOk);
    EXPECT_EQ(exchange().closed, 2);
    runNoise(40);
    EXPECT_EQ(exchange().usedAfterClose, 0);
}

TEST_F(ProcessorExchange, ReconnectingWhileActiveReplacesTheHandlerAndItsQueue)
{
    runNoise(20);
    ASSERT_EQ(plugin.connection->disconnect(&plugin.peer), kResultOk);
    ASSERT_EQ(plugin.connection->connect(&plugin.peer), kResultOk);
    EXPECT_EQ(exchange().closed, 1);
    EXPECT_EQ(exchange().opened, 2);
    const int sentBefore = exchange().sent;
    runNoise(40);
    EXPECT_GT(exchange().sent, sentBefore);
    EXPECT_EQ(exchange().usedAfterClose, 0);
}

TEST_F(ProcessorExchange, DisconnectingAStrangerKeepsTheExchange)
{
    PeerStub stranger;
    EXPECT_EQ(plugin.connection->disconnect(&stranger), kResultFalse);
    EXPECT_EQ(plugin.connection->disconnect(nullptr), kResultFalse);
    const int sentBefore = exchange().sent;
    runNoise(40);
    EXPECT_GT(exchange().sent, sentBefore);
    EXPECT_EQ(exchange().closed, 0);
}

TEST_F(ProcessorExchange, TerminateClosesTheQueue)
{
    runNoise(10);
    ASSERT_EQ(plugin.component->terminate(), kResultOk);
    EXPECT_EQ(exchange().closed, 1);
    EXPECT_EQ(exchange().usedAfterClose, 0);
}

}  // namespace

namespace {

// A thread of its own that runs the tasks it is given, one at a time, as a host's process thread.
class ProcessThread
{
public:
    ProcessThread() : thread([this] { serve(); }) {}
    ~ProcessThread()
    {
        run({});
        thread.join();
    }
    // Runs the task on this thread and returns when it is done (an empty task ends the thread).
    void run(std::function<void()> task)
    {
        std::unique_lock guard(lock);
        pending = std::move(task);
        ending = !pending;
        hasTask = true;
        changed.notify_all();
        changed.wait(guard, [this] { return !hasTask; });
    }

private:
    void serve()
    {
        for (;;) {
            std::unique_lock guard(lock);
            changed.wait(guard, [this] { return hasTask; });
            if (ending) {
                hasTask = false;
                changed.notify_all();
                return;
            }
            pending();
            hasTask = false;
            changed.notify_all();
        }
    }
    std::mutex lock;
    std::condition_variable changed;
    std::function<void()> pending;
    bool hasTask = false;
    bool ending = false;
    std::thread thread;
};

// Which thread deactivates or activates: the host's main thread, the process thread that ran
// the last block, or another process thread that ran none (Ardour runs a track on any of its
// process threads and flushes it, deactivate then activate, on the thread of that cycle).
enum class Caller { Main, BlockThread, OtherProcessThread };

struct Reactivation
{
    const char* name;
    Caller deactivates;
    Caller activates;
};

void PrintTo(const Reactivation& c, std::ostream* os) { *os << c.name; }

class ProcessorReactivation : public ProcessorExchange, public ::testing::WithParamInterface<Reactivation>
{
protected:
    // Runs the call on the caller's thread; on a process thread it must not allocate.
    void call(Caller caller, TBool state)
    {
        const auto setActive = [&] {
            const AllocationCounter allocations;
            const tresult result = plugin.component->setActive(state);
            plugin.processor->setProcessing(state);
            const int64_t allocated = allocations.allocations();
            EXPECT_EQ(result, kResultOk);
            if (caller != Caller::Main)
                EXPECT_EQ(allocated, 0) << "allocated on a process thread";
        };
        if (caller == Caller::Main)
            setActive();
        else
            (caller == Caller::BlockThread ? blockThread : otherThread).run(setActive);
    }

    ProcessThread blockThread;
    ProcessThread otherThread;
};

// Whatever threads deactivate and activate, the queue opened by the main thread stays open and
// is neither opened nor closed again, and the blocks publish on it afterwards.
TEST_P(ProcessorReactivation, KeepsTheQueueOpenAndTheMetersComing)
{
    const Reactivation& c = GetParam();
    blockThread.run([&] { runNoise(100); });
    call(c.deactivates, false);
    call(c.activates, true);
    const int sentBefore = exchange().sent;
    blockThread.run([&] { runNoise(100); });
    EXPECT_GT(exchange().sent, sentBefore) << "blocks publish again";
    EXPECT_EQ(exchange().opened, 1);
    EXPECT_EQ(exchange().closed, 0);
    EXPECT_EQ(exchange().usedAfterClose, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Threads, ProcessorReactivation,
    ::testing::Values(Reactivation{"MainThreadBoth", Caller::Main, Caller::Main},
                      Reactivation{"FlushOnTheBlockThread", Caller::BlockThread, Caller::BlockThread},
                      Reactivation{"FlushOnAnotherProcessThread", Caller::OtherProcessThread,
                                   Caller::OtherProcessThread},
                      Reactivation{"MainThreadDeactivatesBlockThreadActivates", Caller::Main, Caller::BlockThread},
                      Reactivation{"MainThreadDeactivatesAnotherProcessThreadActivates", Caller::Main,
                                   Caller::OtherProcessThread},
                      Reactivation{"BlockThreadDeactivatesMainThreadActivates", Caller::BlockThread, Caller::Main}),
    [](const auto& info) { return std::string(info.param.name); });

// A host may initialise the processor on another thread than the main thread, which activates it.
TEST(ProcessorExchangeThreads, InitialisedOnAnotherThreadActivatedOnTheMainThreadOpensTheQueue)
{
    ProcessorUnderTest plugin;
    ProcessThread loader;
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    ProcessSetup setup{kRealtime, kSample32, ProcessorUnderTest::kBlock, 48000.0};
    loader.run([&] {
        ASSERT_EQ(plugin.component->initialize(&plugin.host), kResultOk);
        ASSERT_EQ(plugin.connection->connect(&plugin.peer), kResultOk);
        ASSERT_EQ(plugin.processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);
        ASSERT_EQ(plugin.processor->setupProcessing(setup), kResultOk);
    });
    ASSERT_EQ(plugin.component->setActive(true), kResultOk);
    EXPECT_EQ(plugin.host.exchange.opened, 1);
    for (int b = 0; b < 40; ++b)
        ASSERT_EQ(plugin.processNoise(b), kResultOk);
    EXPECT_GT(plugin.host.exchange.sent, 0);
}

}  // namespace
