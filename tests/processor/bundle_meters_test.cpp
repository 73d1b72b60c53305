// Meter blocks reach the controller side by both roads: the host's own data exchange and the
// message fallback; the block's addresses lead to the live state, and no block is touched
// after its queue was closed.
#include "tests/processor/BundleFixture.h"

#include "processor/MeterBlock.h"
#include "processor/ParameterIds.h"

#include "pluginterfaces/vst/ivstdataexchange.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace bundletest {
namespace {

// The SDK's interfaces have no virtual destructors by design: objects end through release().
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// A host-side data exchange with one queue of one block that records what is sent.
class RecordingExchange final : public IDataExchangeHandler
{
public:
    RecordingExchange() { FUNKNOWN_CTOR }
    virtual ~RecordingExchange() { FUNKNOWN_DTOR }

    tresult PLUGIN_API openQueue(IAudioProcessor*, uint32 size, uint32 count, uint32 align,
                                 DataExchangeUserContextID, DataExchangeQueueID* id) override
    {
        blockSize = size;
        numBlocks = count;
        alignment = align;
        open = true;
        ++opened;
        *id = 7;
        return kResultOk;
    }
    tresult PLUGIN_API closeQueue(DataExchangeQueueID) override
    {
        open = false;
        locked = false;
        ++closed;
        return kResultOk;
    }
    tresult PLUGIN_API lockBlock(DataExchangeQueueID, DataExchangeBlock* block) override
    {
        if (!open) {
            ++usedAfterClose;
            return kResultFalse;
        }
        if (locked)
            return kResultFalse;
        locked = true;
        *block = {storage.data(), static_cast<uint32>(storage.size()), 1};
        return kResultOk;
    }
    tresult PLUGIN_API freeBlock(DataExchangeQueueID, DataExchangeBlockID, TBool send) override
    {
        if (!open) {
            ++usedAfterClose;
            return kResultFalse;
        }
        locked = false;
        if (send) {
            MeterBlock block{};
            std::memcpy(&block, storage.data(), sizeof(block));
            received.push_back(block);
        }
        return kResultOk;
    }

    DECLARE_FUNKNOWN_METHODS

    uint32 blockSize = 0, numBlocks = 0, alignment = 0;
    bool open = false, locked = false;
    int opened = 0, closed = 0, usedAfterClose = 0;
    std::vector<MeterBlock> received;

private:
    alignas(32) std::array<char, sizeof(MeterBlock)> storage{};
};

IMPLEMENT_FUNKNOWN_METHODS(RecordingExchange, IDataExchangeHandler, IDataExchangeHandler::iid)

#pragma GCC diagnostic pop

float relaxedRead(float* address) { return std::atomic_ref<float>(*address).load(std::memory_order_relaxed); }

class NativeExchange : public BundleTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module) << loadError;
        host = owned(new vst3host::HostContext());
        exchange = owned(new RecordingExchange());
        host->setExtraInterface(IDataExchangeHandler::iid, exchange);
        startInstance();
    }
    void runNoise(int blocks)
    {
        for (int b = 0; b < blocks; ++b) {
            for (int32 c = 0; c < 2; ++c)
                for (int32 i = 0; i < kBlockSize; ++i)
                    instance->inputs().channel(0, c)[i] = ((i * 7919 + b * 31 + c) % 200) / 400.0f - 0.25f;
            ASSERT_EQ(runBlock(), kResultOk);
        }
    }
    IPtr<RecordingExchange> exchange;
};

TEST_F(NativeExchange, QueueHoldsOneBlockOfOneMeterBlock)
{
    EXPECT_EQ(exchange->opened, 1);
    EXPECT_EQ(exchange->blockSize, sizeof(MeterBlock));
    EXPECT_EQ(exchange->numBlocks, 1u);
    EXPECT_EQ(exchange->alignment, 32u);
}

TEST_F(NativeExchange, BlocksCarryLevelsAndTheLiveState)
{
    runNoise(200);  // about a second: 60 publications
    ASSERT_GE(exchange->received.size(), 40u);
    const MeterBlock& last = exchange->received.back();
    EXPECT_GT(last.inputLevelL, 0.1f);
    EXPECT_GT(last.inputLevelR, 0.1f);
    EXPECT_GT(last.outputLevelL, 0.0f);
    EXPECT_TRUE(std::isfinite(last.outputLevelR));
    ASSERT_NE(last.processorState, nullptr);
    ASSERT_NE(last.appliedValues, nullptr);
    ASSERT_NE(last.elapsedSeconds, nullptr);
    EXPECT_NEAR(relaxedRead(last.elapsedSeconds), 200.0 * kBlockSize / kSampleRate, 0.01);
    std::atomic_ref<float>(*last.elapsedSeconds).store(0.0f);  // the controller read the meters
    runNoise(10);
    EXPECT_NEAR(relaxedRead(last.elapsedSeconds), 10.0 * kBlockSize / kSampleRate, 0.001);

    // A change from the host is applied; a preset load is a change inside the processor that
    // the controller sees as a difference between the state and the applied values.
    send(DecayTime, 0.7);
    EXPECT_FLOAT_EQ(relaxedRead(last.processorState + DecayTime), 0.7f);
    EXPECT_FLOAT_EQ(relaxedRead(last.appliedValues + DecayTime), 0.7f);
    send(LoadPreset, 3.0 / 27.0);
    EXPECT_FLOAT_EQ(relaxedRead(last.processorState + DecayTime), 0.625f);
    EXPECT_FLOAT_EQ(relaxedRead(last.appliedValues + DecayTime), 0.7f);
}

TEST_F(NativeExchange, ClosedQueueIsNeverTouchedAgain)
{
    runNoise(20);
    instance->stopProcessing();
    EXPECT_EQ(exchange->closed, 1);
    EXPECT_FALSE(exchange->locked);
    // Reconnecting while inactive replaces the handler; processing opens a fresh queue.
    instance->disconnect();
    ASSERT_TRUE(instance->startProcessing(kSampleRate, kBlockSize));
    runNoise(20);
    EXPECT_EQ(exchange->usedAfterClose, 0);
}

TEST_F(NativeExchange, DisconnectingAStrangerKeepsTheExchange)
{
    FUnknownPtr<IConnectionPoint> connection(instance->component());
    ASSERT_TRUE(connection);
    auto stranger = owned(new vst3host::ConnectionProxy(nullptr));
    EXPECT_EQ(connection->disconnect(stranger), kResultFalse);
    EXPECT_EQ(connection->disconnect(nullptr), kResultFalse);
    const size_t before = exchange->received.size();
    runNoise(50);
    EXPECT_GT(exchange->received.size(), before);
    EXPECT_EQ(exchange->closed, 0);
}

TEST_F(BundleTest, MessageFallbackDeliversMeterBlocks)
{
    for (int b = 0; b < 100; ++b) {
        instance->inputs().fill(0.1f);
        ASSERT_EQ(runBlock(), kResultOk);
        host->runLoop().advance(10);
    }
    ASSERT_NE(instance->proxyToController(), nullptr);
    EXPECT_EQ(instance->proxyToController()->messageCount("DataExchangeQueueOpened"), 1);
    EXPECT_GT(instance->proxyToController()->messageCount("DataExchange"), 10);
    instance->stopProcessing();
    EXPECT_EQ(instance->proxyToController()->messageCount("DataExchangeQueueClosed"), 1);
}

}  // namespace
}  // namespace bundletest
