#pragma once
// Just enough host to drive a processor object inside this process: a host context that may
// offer a data exchange of our own making (which records what the processor does with it), a
// peer to connect to, and the calls that bring the processor into processing.

#include "processor/MeterBlock.h"
#include "processor/ReverbProcessor.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstdataexchange.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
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

// The controller's end of the connection: counts the data exchange's meter messages and any
// message that comes on another thread than the one that made the peer (the test's main thread).
class PeerStub final : public Unowned<IConnectionPoint>
{
public:
    tresult PLUGIN_API connect(IConnectionPoint*) override { return kResultOk; }
    tresult PLUGIN_API disconnect(IConnectionPoint*) override { return kResultOk; }
    tresult PLUGIN_API notify(IMessage* message) override
    {
        if (std::this_thread::get_id() != mainThread)
            ++offMainThread;
        if (message && message->getMessageID() && std::strcmp(message->getMessageID(), "DataExchange") == 0)
            ++meterMessages;
        return kResultOk;
    }

    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<int> meterMessages{0};
    std::atomic<int> offMainThread{0};
};

// A run loop the test turns on its main thread; counts timers registered or removed elsewhere.
class TurnedRunLoop final : public Unowned<Linux::IRunLoop>
{
public:
    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler*, Linux::FileDescriptor) override
    {
        return kNotImplemented;
    }
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler*) override { return kNotImplemented; }
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval) override
    {
        noteThread();
        std::lock_guard guard(lock);
        timers.emplace_back(handler);
        return kResultOk;
    }
    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override
    {
        noteThread();
        std::lock_guard guard(lock);
        std::erase_if(timers, [handler](const IPtr<Linux::ITimerHandler>& timer) { return timer == handler; });
        return kResultOk;
    }
    // Fires every timer once (the drain of the data exchange's messages).
    void turn()
    {
        std::vector<IPtr<Linux::ITimerHandler>> due;
        {
            std::lock_guard guard(lock);
            due = timers;
        }
        for (auto& timer : due)
            timer->onTimer();
    }

    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<int> offMainThread{0};

private:
    void noteThread()
    {
        if (std::this_thread::get_id() != mainThread)
            ++offMainThread;
    }
    std::mutex lock;
    std::vector<IPtr<Linux::ITimerHandler>> timers;
};

// A host without a data exchange of its own, as most are: the processor sends its blocks as
// messages, made through the host application and drained by a timer on the host's run loop.
class MessageRoadHost final : public Unowned<FUnknown>
{
public:
    tresult PLUGIN_API queryInterface(const TUID wanted, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(wanted, IHostApplication::iid))
            return application.queryInterface(wanted, obj);
        if (FUnknownPrivate::iidEqual(wanted, Linux::IRunLoop::iid)) {
            *obj = static_cast<Linux::IRunLoop*>(&runLoop);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    HostApplication application;  // not counted: lives as long as the host
    TurnedRunLoop runLoop;
};

#pragma GCC diagnostic pop

// One processor object: initialised with the host context (the stub with its own data exchange
// unless a test names another), connected to the peer, stereo at 48 kHz, active.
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
        return component->initialize(context) == kResultOk && connection->connect(&peer) == kResultOk &&
               processor->setBusArrangements(&stereo, 1, &stereo, 1) == kResultOk &&
               processor->setupProcessing(setup) == kResultOk && component->setActive(true) == kResultOk;
    }

    // One block of a deterministic noise into the stereo buses.
    tresult processNoise(int blockIndex, IParameterChanges* changes = nullptr)
    {
        for (int32 i = 0; i < kBlock; ++i)
            left[i] = right[i] = static_cast<float>((blockIndex * 131 + i * 17) % 97) / 200.0f - 0.25f;
        return processBuffers(changes);
    }

    // One block of what the input buffers hold now.
    tresult processBuffers(IParameterChanges* changes = nullptr)
    {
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
    FUnknown* context = &host;
    PeerStub peer;
    IPtr<FUnknown> object;
    FUnknownPtr<IComponent> component;
    FUnknownPtr<IAudioProcessor> processor;
    FUnknownPtr<IConnectionPoint> connection;
    float left[kBlock] = {}, right[kBlock] = {}, outLeft[kBlock] = {}, outRight[kBlock] = {};
};

}  // namespace inprocess
