// The processor's side of the host's data exchange: the queue's shape, what a meter block
// carries and where its addresses lead, and that a closed queue is never touched again.
#include "processor/ParameterIds.h"
#include "tests/host/ParameterChanges.h"
#include "tests/processor/InProcessHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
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
    ASSERT_EQ(plugin.component->setActive(false), kResultOk);
    EXPECT_EQ(exchange().closed, 1);
    EXPECT_FALSE(exchange().locked);
    // Reconnecting while inactive replaces the handler; activation opens a fresh queue.
    ASSERT_EQ(plugin.connection->disconnect(&plugin.peer), kResultOk);
    ASSERT_EQ(plugin.connection->connect(&plugin.peer), kResultOk);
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

// Ardour deactivates and activates again on its audio thread when a track comes back: the
// exchange queue stays open (no messages or timers from that thread) and blocks go on using it;
// the main thread still closes it.
TEST_F(ProcessorExchange, DeactivatingOnTheAudioThreadLeavesTheQueueOpen)
{
    std::thread audio([&] {
        runNoise(100);
        EXPECT_EQ(plugin.component->setActive(false), kResultOk);
        EXPECT_EQ(plugin.component->setActive(true), kResultOk);
        const int sentBefore = exchange().sent;
        runNoise(100);
        EXPECT_GT(exchange().sent, sentBefore) << "blocks still publish";
    });
    audio.join();
    EXPECT_EQ(exchange().opened, 1);
    EXPECT_EQ(exchange().closed, 0);
    EXPECT_EQ(exchange().usedAfterClose, 0);

    EXPECT_EQ(plugin.component->setActive(false), kResultOk);
    EXPECT_EQ(exchange().closed, 1);
}

}  // namespace
