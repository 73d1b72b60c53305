#pragma once
// Just enough host to drive a processor object inside this process: a host context that may
// offer a data exchange of our own making (which records what the processor does with it), a
// peer to connect to, and the calls that bring the processor into processing.

#include "processor/MeterBlock.h"
#include "processor/ReverbProcessor.h"

#include "pluginterfaces/vst/ivstdataexchange.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace inprocess {

using namespace Steinberg;
using namespace Steinberg::Vst;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// Lives inside the test's host object, so its reference count never deletes it.
template <typename Interface>
class Unowned : public Interface
{
public:
    virtual ~Unowned() = default;
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// A host data exchange of one queue of one block. The audio thread locks and sends; the test
// (as the controller on the main thread) reads what was sent.
class RecordingExchange final : public Unowned<IDataExchangeHandler>
{
public:
    tresult PLUGIN_API openQueue(IAudioProcessor*, uint32 size, uint32 count, uint32 align,
                                 DataExchangeUserContextID, DataExchangeQueueID* id) override
    {
        std::lock_guard guard(lock);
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
        std::lock_guard guard(lock);
        open = locked = false;
        ++closed;
        return kResultOk;
    }
    tresult PLUGIN_API lockBlock(DataExchangeQueueID, DataExchangeBlock* block) override
    {
        std::lock_guard guard(lock);
        if (!open) {
            ++usedAfterClose;
            return kResultFalse;
        }
        if (locked)
            return kResultFalse;
        locked = true;
        *block = {storage, sizeof(MeterBlock), 1};
        return kResultOk;
    }
    tresult PLUGIN_API freeBlock(DataExchangeQueueID, DataExchangeBlockID, TBool send) override
    {
        std::lock_guard guard(lock);
        if (!open) {
            ++usedAfterClose;
            return kResultFalse;
        }
        locked = false;
        if (send) {
            std::memcpy(&last, storage, sizeof(last));
            ++sent;
        }
        return kResultOk;
    }

    // What the controller would have received last; false while nothing was sent.
    bool lastBlock(MeterBlock& block)
    {
        std::lock_guard guard(lock);
        block = last;
        return sent > 0;
    }
    template <typename Reader>
    auto read(Reader reader)
    {
        std::lock_guard guard(lock);
        return reader(*this);
    }

    uint32 blockSize = 0, numBlocks = 0, alignment = 0;
    bool open = false, locked = false;
    int opened = 0, closed = 0, usedAfterClose = 0, sent = 0;

private:
    std::mutex lock;
    alignas(32) char storage[sizeof(MeterBlock)] = {};
    MeterBlock last{};
};

class HostStub final : public Unowned<FUnknown>
{
public:
    tresult PLUGIN_API queryInterface(const TUID wanted, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(wanted, IDataExchangeHandler::iid)) {
            *obj = static_cast<IDataExchangeHandler*>(&exchange);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    RecordingExchange exchange;
};

class PeerStub final : public Unowned<IConnectionPoint>
{
public:
    tresult PLUGIN_API connect(IConnectionPoint*) override { return kResultOk; }
    tresult PLUGIN_API disconnect(IConnectionPoint*) override { return kResultOk; }
    tresult PLUGIN_API notify(IMessage*) override { return kResultOk; }
};

#pragma GCC diagnostic pop

// One processor object: initialised with the host stub, connected to the peer, stereo at
// 48 kHz, active.
struct ProcessorUnderTest
{
    static constexpr int32 kBlock = 128;

    ProcessorUnderTest()
        : object(owned(ReverbProcessor::createInstance(nullptr))), component(object), processor(object),
          connection(object)
    {
    }

    bool start()
    {
        SpeakerArrangement stereo = SpeakerArr::kStereo;
        ProcessSetup setup{kRealtime, kSample32, kBlock, 48000.0};
        return component->initialize(&host) == kResultOk && connection->connect(&peer) == kResultOk &&
               processor->setBusArrangements(&stereo, 1, &stereo, 1) == kResultOk &&
               processor->setupProcessing(setup) == kResultOk && component->setActive(true) == kResultOk;
    }

    // One block of a deterministic noise into the stereo buses.
    tresult processNoise(int blockIndex, IParameterChanges* changes = nullptr)
    {
        for (int32 i = 0; i < kBlock; ++i)
            left[i] = right[i] = static_cast<float>((blockIndex * 131 + i * 17) % 97) / 200.0f - 0.25f;
        float* in[2] = {left, right};
        float* out[2] = {outLeft, outRight};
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
        data.inputParameterChanges = changes;
        return processor->process(data);
    }

    HostStub host;
    PeerStub peer;
    IPtr<FUnknown> object;
    FUnknownPtr<IComponent> component;
    FUnknownPtr<IAudioProcessor> processor;
    FUnknownPtr<IConnectionPoint> connection;
    float left[kBlock] = {}, right[kBlock] = {}, outLeft[kBlock] = {}, outRight[kBlock] = {};
};

}  // namespace inprocess
