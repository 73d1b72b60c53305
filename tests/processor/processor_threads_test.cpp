// Hosts may save and restore the processor state on their main thread while the audio thread
// runs blocks, and the controller reads the published state meanwhile. Built also with the
// thread sanitizer: any data race fails the run.
#include "processor/MeterBlock.h"
#include "processor/ReverbProcessor.h"
#include "processor/StateStream.h"

#include "pluginterfaces/vst/ivstdataexchange.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// Host side of a native data exchange with one block; the last sent block is kept for the
// "controller" (the main thread) under a lock of the host's own.
class HostExchange final : public IDataExchangeHandler
{
public:
    virtual ~HostExchange() = default;
    tresult PLUGIN_API openQueue(IAudioProcessor*, uint32, uint32, uint32, DataExchangeUserContextID,
                                 DataExchangeQueueID* id) override
    {
        *id = 1;
        return kResultOk;
    }
    tresult PLUGIN_API closeQueue(DataExchangeQueueID) override { return kResultOk; }
    tresult PLUGIN_API lockBlock(DataExchangeQueueID, DataExchangeBlock* block) override
    {
        *block = {storage, sizeof(MeterBlock), 1};
        return kResultOk;
    }
    tresult PLUGIN_API freeBlock(DataExchangeQueueID, DataExchangeBlockID, TBool send) override
    {
        if (send) {
            std::lock_guard guard(lock);
            std::memcpy(&delivered, storage, sizeof(delivered));
            ++deliveries;
        }
        return kResultOk;
    }
    bool lastBlock(MeterBlock& block)
    {
        std::lock_guard guard(lock);
        block = delivered;
        return deliveries > 0;
    }
    // Lives inside the host stub: never deleted through its reference count.
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override { *obj = nullptr; return kNoInterface; }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    alignas(32) char storage[sizeof(MeterBlock)] = {};
    std::mutex lock;
    MeterBlock delivered{};
    int deliveries = 0;
};

// The host context: offers only the data exchange.
class HostStub final : public FUnknown
{
public:
    virtual ~HostStub() = default;
    tresult PLUGIN_API queryInterface(const TUID wanted, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(wanted, IDataExchangeHandler::iid)) {
            exchange.addRef();
            *obj = static_cast<IDataExchangeHandler*>(&exchange);
            return kResultOk;
        }
        if (FUnknownPrivate::iidEqual(wanted, FUnknown::iid)) {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    HostExchange exchange;
};

class PeerStub final : public IConnectionPoint
{
public:
    virtual ~PeerStub() = default;
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override { *obj = nullptr; return kNoInterface; }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API connect(IConnectionPoint*) override { return kResultOk; }
    tresult PLUGIN_API disconnect(IConnectionPoint*) override { return kResultOk; }
    tresult PLUGIN_API notify(IMessage*) override { return kResultOk; }
};

#pragma GCC diagnostic pop

constexpr int32 kBlock = 128;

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
    HostStub host;
    PeerStub peer;
    IPtr<FUnknown> object = owned(ReverbProcessor::createInstance(nullptr));
    ASSERT_TRUE(object);
    FUnknownPtr<IComponent> component(object);
    FUnknownPtr<IAudioProcessor> processor(object);
    FUnknownPtr<IConnectionPoint> connection(object);
    ASSERT_EQ(component->initialize(&host), kResultOk);
    ASSERT_EQ(connection->connect(&peer), kResultOk);
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    ASSERT_EQ(processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);
    ProcessSetup setup{kRealtime, kSample32, kBlock, 48000.0};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(component->setActive(true), kResultOk);
    processor->setProcessing(true);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        std::vector<float> samples(4 * kBlock);
        float* in[2] = {samples.data(), samples.data() + kBlock};
        float* out[2] = {samples.data() + 2 * kBlock, samples.data() + 3 * kBlock};
        AudioBusBuffers inBus;
        AudioBusBuffers outBus;
        inBus.numChannels = outBus.numChannels = 2;
        inBus.channelBuffers32 = in;
        outBus.channelBuffers32 = out;
        ProcessData data{};
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = kBlock;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        int n = 0;
        while (!stop.load()) {
            for (int32 i = 0; i < kBlock; ++i)
                in[0][i] = in[1][i] = static_cast<float>((n * 131 + i * 17) % 97) / 200.0f - 0.25f;
            processor->process(data);
            ++n;
            blocks.store(n);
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
        if (host.exchange.lastBlock(block)) {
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
    EXPECT_TRUE(host.exchange.lastBlock(block));
    processor->setProcessing(false);
    EXPECT_EQ(component->setActive(false), kResultOk);
    // Once inactive the last restored state is in force.
    MemoryStream saved;
    ASSERT_EQ(component->getState(&saved), kResultOk);
    saved.seek(0, IBStream::kIBSeekSet, nullptr);
    StateImage image{};
    ASSERT_TRUE(readStateStream(&saved, image));
    EXPECT_EQ(image[3], generationImage(generation - 1)[3]);
    EXPECT_EQ(connection->disconnect(&peer), kResultOk);
    EXPECT_EQ(component->terminate(), kResultOk);
}

}  // namespace
