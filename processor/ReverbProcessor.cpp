#include "processor/ReverbProcessor.h"

#include "processor/CallThreadLog.h"
#include "processor/EditorEditMessage.h"
#include "processor/LiveProcessorRegistry.h"
#include "processor/MainThread.h"
#include "processor/MeterBlock.h"
#include "processor/ParameterIds.h"
#include "processor/RelaxedAccess.h"
#include "processor/ReverbIds.h"
#include "processor/SaturatingCast.h"
#include "processor/StateStream.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <thread>

namespace Steinberg::Vst {

namespace {

constexpr int32 kHistoryCapacity = 64;
constexpr int32 kLastPreset = 27;
constexpr float kFreezeOffMode = 0.0f;
// Rates and tempos outside these bounds are refused; the engine sizes its rings by the rate.
constexpr double kMinSampleRate = 1000.0;
constexpr double kMaxSampleRate = 768000.0;
constexpr double kMinTempo = 1.0;
constexpr double kMaxTempo = 999.0;
// A speaker arrangement has at most 64 speakers; a bus claiming more is not believed.
constexpr int32 kMaxBusChannels = 64;
constexpr uint32 kMeterBlockAlignment = 32;

// No C++ exception may leave through a VST 3 interface.
template <typename Body>
tresult guarded(Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return kResultFalse;
    }
}

int32 toInteger(float plain) noexcept { return saturatingCast<int32>(plain); }

// Ids that live only in the processor: a host never gets them, so a value from a host for
// them is not believed.
bool isProcessorOnly(ParamID id) noexcept
{
    return id == Reserved || id == LineCount || id == FreezeFeedbackRef || id == FreezeWetRef;
}

// Equal as 32-bit floats, a NaN on either side counting as equal: a NaN is never a change.
bool sameValue(float a, float b) noexcept { return !(a < b) && !(a > b); }

// The host holds normalised values in 0..1.
float toHostRange(float value) noexcept { return std::clamp(value, 0.0f, 1.0f); }

int32 speakerCount(SpeakerArrangement arrangement) noexcept
{
    return std::popcount(static_cast<uint64>(arrangement));
}

void silence(AudioBusBuffers& bus, int32 numSamples) noexcept
{
    if (bus.channelBuffers32 == nullptr || bus.numChannels <= 0 || bus.numChannels > kMaxBusChannels)
        return;
    for (int32 channel = 0; channel < bus.numChannels; ++channel) {
        if (float* samples = bus.channelBuffers32[channel])
            std::memset(samples, 0, sizeof(float) * static_cast<size_t>(numSamples));
    }
    bus.silenceFlags = (bus.numChannels >= 64) ? ~uint64{0} : ((uint64{1} << bus.numChannels) - 1);
}

// A block that may not run the engine (a set-up call holds it) plays silence.
void silenceOutputs(ProcessData& data) noexcept
{
    if (data.outputs == nullptr)
        return;
    for (int32 bus = 0; bus < data.numOutputs; ++bus)
        silence(data.outputs[bus], std::max(data.numSamples, 0));
}

// Says, for as long as it lives, that the state's holder also holds the engine.
class EngineUse
{
public:
    explicit EngineUse(bool& flag) noexcept : held(flag) { held = true; }
    ~EngineUse() { held = false; }
    EngineUse(const EngineUse&) = delete;
    EngineUse& operator=(const EngineUse&) = delete;

private:
    bool& held;
};

bool hasAllChannels(const AudioBusBuffers& bus) noexcept
{
    if (bus.channelBuffers32 == nullptr || bus.numChannels <= 0 || bus.numChannels > kMaxBusChannels)
        return false;
    for (int32 channel = 0; channel < bus.numChannels; ++channel) {
        if (bus.channelBuffers32[channel] == nullptr)
            return false;
    }
    return true;
}

}  // namespace

ReverbProcessor::ReverbProcessor()
{
    createDataExchange();
    setControllerClass(ReverbControllerUID);
    processContextRequirements.needTempo();

    setAValues = processorState.data() + kSetAFirstEntry;
    setBValues = processorState.data() + kSetBFirstEntry;
    processorState = defaultStateImage(normalizedDefaults(parameterTable));
    for (int32 id = 0; id < kValueSlotCount; ++id)
        appliedValues[id] = processorState[id];
    historyA.init(kHistoryCapacity, kSetSlotCount, setAValues);
    historyB.init(kHistoryCapacity, kSetSlotCount, setBValues);
    selectActiveSet();
    publishState();
    registrationSerial = LiveProcessorRegistry::add({&elapsedSeconds, appliedValues, mirroredState});
}

ReverbProcessor::~ReverbProcessor()
{
    destroyDataExchange();
    LiveProcessorRegistry::remove({&elapsedSeconds, appliedValues, mirroredState});
}

FUnknown* ReverbProcessor::createInstance(void* /*context*/)
{
    try {
        auto* processor = new (std::nothrow) ReverbProcessor();
        return processor ? static_cast<IAudioProcessor*>(processor) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

//------------------------------------------------------------------------ set-up

tresult PLUGIN_API ReverbProcessor::initialize(FUnknown* context)
{
    logCallThread("initialize");
    return guarded([&]() -> tresult {
        const tresult result = AudioEffect::initialize(context);
        if (result != kResultOk)
            return result;
        initializingThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
        MainThread::isCurrent();  // learns the main thread, if this is it
        if (audioInputs.empty())
            addAudioInput(STR16("Stereo In"), SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
        if (audioOutputs.empty())
            addAudioOutput(STR16("Stereo Out"), SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);

        WorkClaim::Held engineHold(engineClaim);
        WorkClaim::Held stateHold(stateClaim);
        const EngineUse engineUse(engineHeld);
        const auto sampleRate = static_cast<float>(processSetup.sampleRate);
        engine.setSampleRate(sampleRate);
        // The default buses are in force until the host negotiates others; the engine needs
        // their channels before the first block, not on the audio thread.
        inputChannelCount = speakerCount(SpeakerArr::kStereo);
        outputChannelCount = speakerCount(SpeakerArr::kStereo);
        engine.setNumInputs(inputChannelCount);
        engine.setNumOutputs(outputChannelCount);
        restartEngine();
        historyA.setSampleRate(sampleRate);
        historyB.setSampleRate(sampleRate);
        historyA.previousFreezeMode = parameterTable.toNormalized(FreezeMode, kFreezeOffMode);
        historyB.previousFreezeMode = historyA.previousFreezeMode;
        publishState();
        return kResultOk;
    });
}

tresult PLUGIN_API ReverbProcessor::terminate()
{
    return guarded([&]() -> tresult {
        destroyDataExchange();
        return AudioEffect::terminate();
    });
}

tresult PLUGIN_API ReverbProcessor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                       SpeakerArrangement* outputs, int32 numOuts)
{
    return guarded([&]() -> tresult {
        if (numIns != 1 || numOuts != 1 || inputs == nullptr || outputs == nullptr)
            return kResultFalse;
        const int32 inCount = speakerCount(inputs[0]);
        const int32 outCount = speakerCount(outputs[0]);
        // Buses without channels, and any change while blocks run, are refused.
        if (inCount == 0 || outCount == 0 || processingActive.load())
            return kResultFalse;
        const tresult result = AudioEffect::setBusArrangements(inputs, numIns, outputs, numOuts);
        if (result != kResultOk)
            return result;
        WorkClaim::Held engineHold(engineClaim);
        engine.setNumInputs(inCount);
        engine.setNumOutputs(outCount);
        engine.reset();
        inputChannelCount = inCount;
        outputChannelCount = outCount;
        return result;
    });
}

tresult PLUGIN_API ReverbProcessor::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API ReverbProcessor::getLatencySamples() { return 0; }

uint32 PLUGIN_API ReverbProcessor::getTailSamples() { return kInfiniteTail; }

tresult PLUGIN_API ReverbProcessor::setupProcessing(ProcessSetup& setup)
{
    logCallThread("setupProcessing");
    return guarded([&]() -> tresult {
        const double rate = setup.sampleRate;
        if (!(rate >= kMinSampleRate && rate <= kMaxSampleRate) || setup.symbolicSampleSize != kSample32 ||
            processingActive.load())
            return kResultFalse;
        const auto sampleRate = static_cast<float>(rate);
        WorkClaim::Held engineHold(engineClaim);
        WorkClaim::Held stateHold(stateClaim);
        engine.setSampleRate(sampleRate);
        historyA.setSampleRate(sampleRate);
        historyB.setSampleRate(sampleRate);
        return AudioEffect::setupProcessing(setup);
    });
}

tresult PLUGIN_API ReverbProcessor::setProcessing(TBool state)
{
    logCallThread("setProcessing");
    return AudioEffect::setProcessing(state);
}

tresult PLUGIN_API ReverbProcessor::setActive(TBool state)
{
    logCallThread("setActive");
    return guarded([&]() -> tresult {
        // Ardour deactivates and activates again on any of its process threads (a flush after an
        // export, a processor switched while the transport rolls). Only the host's main thread
        // opens the exchange queue, and nothing closes it before the connection ends: so no call
        // here sends a message, allocates, changes a timer or waits on a process thread, and
        // blocks publish again after any deactivation, whichever threads deactivate and activate.
        processingActive.store(state != 0);
        if (state && onHostMainThread())
            openExchangeQueue();
        return AudioEffect::setActive(state);
    });
}

//------------------------------------------------------------------------ connection

tresult PLUGIN_API ReverbProcessor::connect(IConnectionPoint* other)
{
    return guarded([&]() -> tresult {
        const tresult result = AudioEffect::connect(other);
        if (result != kResultOk)
            return result;
        createDataExchange();
        dataExchange->onConnect(other, getHostContext());
        if (processingActive.load())
            openExchangeQueue();
        return kResultOk;
    });
}

tresult PLUGIN_API ReverbProcessor::disconnect(IConnectionPoint* other)
{
    return guarded([&]() -> tresult {
        // Only the peer we are connected to tears the exchange down.
        if (other == nullptr || other != getPeer())
            return kResultFalse;
        destroyDataExchange();
        return AudioEffect::disconnect(other);
    });
}

tresult PLUGIN_API ReverbProcessor::notify(IMessage* message)
{
    logCallThread("notify");
    return guarded([&]() -> tresult {
        // A message is the host's input: one without an identifier or attributes is refused.
        const char* messageId = message ? message->getMessageID() : nullptr;
        IAttributeList* attributes = message ? message->getAttributes() : nullptr;
        if (messageId == nullptr || attributes == nullptr)
            return kResultFalse;
        // Hosts that deliver a message to both sides hand our own answer back: nothing to do.
        if (std::strcmp(messageId, EditorEditMessage::kTakenId) == 0)
            return kResultOk;
        if (std::strcmp(messageId, EditorEditMessage::kId) != 0)
            return AudioEffect::notify(message);
        int64 id = -1;
        double value = 0.0;
        if (attributes->getInt(EditorEditMessage::kParamId, id) != kResultOk ||
            attributes->getFloat(EditorEditMessage::kValue, value) != kResultOk)
            return kResultFalse;
        if (id < 0 || id > Paste || !EditorEditMessage::travelsByMessage(static_cast<int32>(id)) ||
            !std::isfinite(value))
            return kResultFalse;
        // Taken at once, whether blocks run or not: a save made now has it. The engine follows
        // with the next block.
        {
            WorkClaim::Held stateHold(stateClaim);
            applyEditorEdit(static_cast<int32>(id), toHostRange(static_cast<float>(value)));
            publishState();
        }
        answerEditorEdit();
        return kResultOk;
    });
}

// Tells the controller where the state it has to show lives (see EditorEditMessage).
void ReverbProcessor::answerEditorEdit() noexcept
{
    try {
        IPtr<IMessage> answer = owned(allocateMessage());
        IAttributeList* attributes = answer ? answer->getAttributes() : nullptr;
        if (attributes == nullptr)
            return;
        answer->setMessageID(EditorEditMessage::kTakenId);
        const MeterBlock block{&elapsedSeconds, 0.0f, 0.0f, 0.0f, 0.0f, appliedValues, mirroredState};
        attributes->setBinary(EditorEditMessage::kBlock, &block, sizeof(block));
        attributes->setInt(EditorEditMessage::kSerial, static_cast<int64>(registrationSerial));
        sendMessage(answer);
    } catch (...) {
    }
}

void ReverbProcessor::createDataExchange()
{
    destroyDataExchange();
    dataExchange = new DataExchangeHandler(
        static_cast<IAudioProcessor*>(this),
        [this](DataExchangeHandler::Config& config, const ProcessSetup& setup) {
            return dataExchangeConfig(config, setup);
        });
}

bool ReverbProcessor::dataExchangeConfig(DataExchangeHandler::Config& config, const ProcessSetup& /*setup*/)
{
    config.blockSize = sizeof(MeterBlock);
    config.numBlocks = 1;
    config.alignment = kMeterBlockAlignment;
    config.userContextID = 0;
    return true;
}

// The process's first thread, or the one that initialised this processor (a host that drives each
// instance from a thread of its own); never a process thread that only runs blocks.
bool ReverbProcessor::onHostMainThread() const noexcept
{
    return std::this_thread::get_id() == initializingThread.load(std::memory_order_relaxed) ||
           MainThread::isCurrent();
}

// Main thread: opens the queue of the handler in place, once, and hands it to the blocks.
void ReverbProcessor::openExchangeQueue()
{
    if (dataExchange == nullptr || exchangeActivated)
        return;
    logCallThread("openExchangeQueue");
    dataExchange->onActivate(processSetup);
    exchangeActivated = true;
    audioExchange.store(dataExchange);
}

void ReverbProcessor::detachExchangeFromAudio() noexcept
{
    audioExchange.store(nullptr);
    // A block that is publishing right now finishes before the handler may change.
    while (audioUsesExchange.load())
        std::this_thread::yield();
    currentBlock = {nullptr, 0, kInvalidDataExchangeBlockID};
}

void ReverbProcessor::destroyDataExchange() noexcept
{
    detachExchangeFromAudio();
    if (dataExchange == nullptr)
        return;
    try {
        if (exchangeActivated) {
            logCallThread("closeExchangeQueue");
            dataExchange->onDeactivate();  // close the queue before the handler goes
        }
        if (IConnectionPoint* peer = getPeer())
            dataExchange->onDisconnect(peer);
    } catch (...) {
    }
    exchangeActivated = false;
    delete dataExchange;
    dataExchange = nullptr;
}

//------------------------------------------------------------------------ state

tresult PLUGIN_API ReverbProcessor::setState(IBStream* stream)
{
    logCallThread("setState");
    return guarded([&]() -> tresult {
        StateImage image{};
        if (!readStateStream(stream, image))
            return kResultFalse;
        cleanStateImage(image, parameterTable);
        WorkClaim::Held stateHold(stateClaim);
        applyStateImage(image);
        // The host's changes kept from blocks before the restore are superseded by it.
        restoreSerial.fetch_add(1, std::memory_order_relaxed);
        return kResultOk;
    });
}

tresult PLUGIN_API ReverbProcessor::getState(IBStream* stream)
{
    logCallThread("getState");
    return guarded([&]() -> tresult {
        StateImage image{};
        {
            WorkClaim::Held stateHold(stateClaim);
            historyA.push(0, true);
            historyB.push(0, true);
            image = processorState;
        }
        return writeStateStream(stream, image) ? kResultOk : kResultFalse;
    });
}

void ReverbProcessor::applyStateImage(const StateImage& image) noexcept
{
    processorState = image;
    selectActiveSet();
    historyA.push(0, true);
    historyB.push(0, true);
    restartEngine();
    publishState();
    markRestoredAsExchanged();
}

// A restore is no change made inside the processor: the host hands the same state to the
// controller and shows the controller's values. So the restored values count as exchanged with
// the host, as the host holds them (a room past 999 as the top of its range), and a later host
// value is compared with them, not with what it sent before.
void ReverbProcessor::markRestoredAsExchanged() noexcept
{
    for (int32 id = 0; id < kValueSlotCount; ++id)
        storeRelease(appliedValues[id], toHostRange(id < kFirstSetSlot ? processorState[id] : activeSet[id]));
}

void ReverbProcessor::restartEngine() noexcept
{
    if (!engineHeld) {
        engineBacklog.addRestart();
        return;
    }
    engineBacklog = EngineBacklog{};
    engine.setTempo(static_cast<float>(cachedTempo));
    pushAllParameters();
    engine.reset();
}

// What other threads changed in the state since the engine last saw it.
void ReverbProcessor::catchUpEngine() noexcept
{
    engineBacklog.takeAll([this]() noexcept { restartEngine(); },
                          [this](int32 id) noexcept {
                              const float* set = id < kFirstSetSlot ? processorState.data() : activeSet;
                              applyParameter(id, parameterTable.plainValue(id, set), set[id]);
                          });
}

void ReverbProcessor::publishState() noexcept
{
    for (int entry = 0; entry < kStateEntries; ++entry)
        storeRelaxed(mirroredState[entry], processorState[entry]);
}

// The state entry first, then appliedValues with release: a controller that acquires the new
// appliedValues entry also sees the entry it compares it with.
void ReverbProcessor::markExchanged(int32 id, float value) noexcept
{
    const auto entry = static_cast<int>(id < kFirstSetSlot ? id : &activeSet[id] - processorState.data());
    storeRelaxed(mirroredState[entry], value);
    storeRelease(appliedValues[id], value);
}

void ReverbProcessor::selectActiveSet() noexcept
{
    const bool setB = selectsSetB(processorState[AB]);
    activeSet = processorState.data() + (setB ? kSetBOffset : 0);
    currentHistory = setB ? &historyB : &historyA;
}

//------------------------------------------------------------------------ block processing

tresult PLUGIN_API ReverbProcessor::process(ProcessData& data)
{
    logCallThread("process");
    return guarded([&]() -> tresult {
        if (data.symbolicSampleSize != kSample32)
            return kResultFalse;
        const int32 numSamples = std::max(data.numSamples, 0);
        // A set-up call holds the engine (a host that sets up while it processes): silence.
        const WorkClaim::HeldForBlock engineHold(engineClaim);
        if (!engineHold) {
            silenceOutputs(data);
            return kResultOk;
        }
        const WorkClaim::HeldForBlock stateHold(stateClaim);
        const bool stateHeld = static_cast<bool>(stateHold);
        std::optional<EngineUse> engineUse;
        if (stateHeld) {
            engineUse.emplace(engineHeld);
            catchUpEngine();
            hostBacklog.replay(restoreSerial.load(std::memory_order_relaxed),
                               [this, numSamples](int32 id, float value) noexcept {
                                   applyHostChange(id, value, numSamples);
                               });
        }

        if (const ProcessContext* context = data.processContext) {
            const double tempo = context->tempo;
            if ((context->state & ProcessContext::kTempoValid) && tempo >= kMinTempo && tempo <= kMaxTempo &&
                tempo != cachedTempo) {
                cachedTempo = tempo;
                engine.setTempo(static_cast<float>(tempo));
            }
        }
        if (data.inputParameterChanges)
            applyParameterChanges(*data.inputParameterChanges, numSamples, stateHeld);

        if (data.numInputs > 0 && data.numOutputs > 0 && data.inputs && data.outputs)
            processAudio(data, numSamples, stateHeld);
        if (stateHeld)
            publishState();
        return kResultOk;
    });
}

void ReverbProcessor::processAudio(ProcessData& data, int32 numSamples, bool stateHeld) noexcept
{
    AudioBusBuffers& in = data.inputs[0];
    AudioBusBuffers& out = data.outputs[0];
    if (!hasAllChannels(out))
        return silence(out, numSamples);
    if (!hasAllChannels(in))
        return silence(out, numSamples);  // nothing to take the reverb's input from

    if (in.numChannels != inputChannelCount) {
        engine.setNumInputs(in.numChannels);
        inputChannelCount = in.numChannels;
    }
    if (out.numChannels != outputChannelCount) {
        engine.setNumOutputs(out.numChannels);
        outputChannelCount = out.numChannels;
    }
    engine.process(in.channelBuffers32, out.channelBuffers32, numSamples);
    out.silenceFlags = 0;

    // The undo history counts the samples of blocks that ran without the state too.
    if (stateHeld) {
        currentHistory->push(numSamples + unclaimedSamples, false);
        unclaimedSamples = 0;
    } else {
        unclaimedSamples = std::min(unclaimedSamples, INT32_MAX - numSamples) + numSamples;
    }
    addRelaxed(elapsedSeconds, static_cast<float>(numSamples) / static_cast<float>(processSetup.sampleRate));
    if (engine.meterReady) {
        engine.meterReady = 0;
        publishMeters();
    }
}

void ReverbProcessor::publishMeters() noexcept
{
    audioUsesExchange.store(true);
    if (DataExchangeHandler* handler = audioExchange.load()) {
        if (currentBlock.blockID == kInvalidDataExchangeBlockID)
            acquireExchangeBlock();
        if (currentBlock.blockID != kInvalidDataExchangeBlockID && currentBlock.data != nullptr) {
            const MeterBlock block{&elapsedSeconds,     engine.inputLevelL,  engine.inputLevelR,
                                   engine.outputLevelL, engine.outputLevelR, appliedValues,
                                   mirroredState};
            std::memcpy(currentBlock.data, &block, sizeof(block));
            handler->sendCurrentBlock();
            acquireExchangeBlock();
        }
    }
    audioUsesExchange.store(false);
}

// Audio thread: only the handler handed over for processing is used here.
void ReverbProcessor::acquireExchangeBlock() noexcept
{
    DataExchangeHandler* handler = audioExchange.load();
    currentBlock = handler ? handler->getCurrentOrNewBlock()
                           : DataExchangeBlock{nullptr, 0, kInvalidDataExchangeBlockID};
}

void ReverbProcessor::applyParameterChanges(IParameterChanges& changes, int32 numSamples, bool stateHeld) noexcept
{
    const int32 count = changes.getParameterCount();
    for (int32 index = 0; index < count; ++index) {
        IParamValueQueue* queue = changes.getParameterData(index);
        if (queue == nullptr)
            continue;
        const int32 points = queue->getPointCount();
        int32 offset = 0;
        ParamValue value = 0.0;
        if (points <= 0 || queue->getPoint(points - 1, offset, value) != kResultOk)
            continue;
        const ParamID id = queue->getParameterId();
        const bool command = isCommandId(static_cast<int32>(id));
        if (!command && (id >= static_cast<ParamID>(kValueSlotCount) || isProcessorOnly(id) || std::isnan(value)))
            continue;
        // A command acts whatever the value. Kept, in order, for the next block while another
        // thread holds the state.
        const float hostValue = command ? 0.0f : toHostRange(static_cast<float>(value));
        if (stateHeld)
            applyHostChange(static_cast<int32>(id), hostValue, numSamples);
        else
            hostBacklog.keep(static_cast<int32>(id), hostValue, restoreSerial.load(std::memory_order_relaxed));
    }
}

void ReverbProcessor::applyHostChange(int32 id, float value, int32 numSamples) noexcept
{
    if (isCommandId(id))
        runCommand(id, numSamples);
    else
        applyValueChange(id, value, ValueSource::Host);
}

void ReverbProcessor::applyEditorEdit(int32 id, float value) noexcept
{
    if (isCommandId(id))
        runCommand(id, 0);
    else
        applyValueChange(id, value, ValueSource::Editor);
}

void ReverbProcessor::applyValueChange(int32 id, float value, ValueSource source) noexcept
{
    if (id == AB || id == Bypass) {
        processorState[id] = value;
        markExchanged(id, value);
        if (id == AB) {
            selectActiveSet();
            pushAllParameters();
        } else {
            applyParameter(id, parameterTable.toPlain(id, value), value);
        }
        return;
    }
    if (source == ValueSource::Host) {
        const float exchanged = loadRelaxed(appliedValues[id]);
        // The set already plays it: the host holds it now too.
        if (sameValue(value, activeSet[id])) {
            if (!sameValue(value, exchanged))
                markExchanged(id, value);
            return;
        }
        // The value the host held before a change made inside the processor that the host has
        // not been told of yet (or the nearest value it can hold of a room past 999), sent again
        // as an echo or a re-send: the set and the engine keep the newer value.
        if (sameValue(value, exchanged))
            return;
    }
    activeSet[id] = value;
    markExchanged(id, value);
    const float plain = parameterTable.plainValue(id, activeSet);
    switch (id) {
    case PredelayNotesMenu:
        activeSet[PredelayNotes] = parameterTable.toNormalized(PredelayNotes, plain);
        break;
    case PredelayNotes:
        activeSet[PredelayNotesMenu] = value;
        break;
    case FlutterNotesMenu:
        activeSet[FlutterNotes] = parameterTable.toNormalized(FlutterNotes, plain);
        break;
    case FlutterNotes:
        activeSet[FlutterNotesMenu] = value;
        break;
    case LoadPreset:
        parameterTable.applyPreset(activeSet, toInteger(plain));
        pushAllParameters();
        return;
    default:
        break;
    }
    applyParameter(id, plain, value);
}

void ReverbProcessor::runCommand(int32 id, int32 numSamples) noexcept
{
    switch (id) {
    case FreezeOff:
    case FreezeSust:
    case FreezeAdd:
    case FreezeRepl: {
        static constexpr int32 kModeOfCommand[] = {0, 1, 3, 2};
        const float mode = toggleFreezeMode(kModeOfCommand[id - FreezeOff]);
        applyParameter(FreezeMode, mode, activeSet[FreezeMode]);
        break;
    }
    case NextPreset:
    case PreviousPreset: {
        const float current = activeSet[LoadPreset];
        float next = 0.0f;
        if (id == NextPreset)
            next = current == 1.0f ? 0.0f : parameterTable.plainValue(LoadPreset, activeSet) + 1.0f;
        else
            next = current == 0.0f ? static_cast<float>(kLastPreset)
                                   : parameterTable.plainValue(LoadPreset, activeSet) - 1.0f;
        loadPresetIntoActiveSet(parameterTable.toNormalized(LoadPreset, next));
        break;
    }
    case NextRoom:
    case PreviousRoom: {
        const float step = id == NextRoom ? 1.0f : -1.0f;
        const float room = parameterTable.plainValue(RoomShape, activeSet) + step;
        activeSet[RoomShape] = cleanSlotValue(RoomShape, parameterTable.toNormalized(RoomShape, room),
                                              parameterTable.defaultNormalized(RoomShape));
        applyParameter(RoomShape, parameterTable.plainValue(RoomShape, activeSet), activeSet[RoomShape]);
        break;
    }
    case Undo:
    case Redo:
        currentHistory->push(numSamples, true);
        if (id == Undo)
            currentHistory->undo();
        else
            currentHistory->redo();
        pushAllParameters();
        break;
    case Paste:
        paste();
        currentHistory->push(numSamples, true);
        break;
    default:
        break;
    }
}

void ReverbProcessor::loadPresetIntoActiveSet(float presetNormalized) noexcept
{
    activeSet[LoadPreset] = presetNormalized;
    const float preset = parameterTable.plainValue(LoadPreset, activeSet);
    parameterTable.applyPreset(activeSet, toInteger(preset));
    pushAllParameters();
}

void ReverbProcessor::paste() noexcept
{
    const bool fromA = !selectsSetB(processorState[AB]);
    float* source = fromA ? setAValues : setBValues;
    float* target = fromA ? setBValues : setAValues;
    std::copy(source, source + kSetSlotCount, target);
    ParameterHistory& sourceHistory = fromA ? historyA : historyB;
    ParameterHistory& targetHistory = fromA ? historyB : historyA;
    targetHistory.previousFreezeMode = sourceHistory.previousFreezeMode;
    processorState[AB] = fromA ? 1.0f : 0.0f;
    selectActiveSet();
}

float ReverbProcessor::toggleFreezeMode(int32 mode) noexcept
{
    const float current = parameterTable.plainValue(FreezeMode, activeSet);
    if (mode == toInteger(current + 0.5f))
        std::swap(activeSet[FreezeMode], currentHistory->previousFreezeMode);
    else {
        currentHistory->previousFreezeMode = activeSet[FreezeMode];
        activeSet[FreezeMode] = parameterTable.toNormalized(FreezeMode, static_cast<float>(mode));
    }
    return parameterTable.plainValue(FreezeMode, activeSet);
}

void ReverbProcessor::pushAllParameters() noexcept
{
    for (int32 id = 0; id < kValueSlotCount; ++id) {
        const float* set = id < kFirstSetSlot ? processorState.data() : activeSet;
        applyParameter(id, parameterTable.plainValue(id, set), set[id]);
    }
}

void ReverbProcessor::applyParameter(int32 id, float plain, float normalized) noexcept
{
    // Another thread changed the state while a block may run the engine: the block catches up.
    if (!engineHeld) {
        engineBacklog.addParameter(id);
        return;
    }
    const auto partner = [this](int32 partnerId) { return parameterTable.plainValue(partnerId, activeSet); };
    switch (id) {
    case Bypass: engine.setBypass(toInteger(plain) != 0); break;
    case RoomShape: engine.setRoomShape(toInteger(plain), toInteger(plain)); break;
    case DecayTime: engine.setDecayTime(plain); break;
    case AcoustWetness: engine.setRoomSizeAndWetness(partner(RoomSize), plain); break;
    case RoomSize: engine.setRoomSizeAndWetness(plain, partner(AcoustWetness)); break;
    case LoDecayFreq: engine.setDecayFrequencies(plain, partner(HiDecayFreq)); break;
    case HiDecayFreq: engine.setDecayFrequencies(partner(LoDecayFreq), plain); break;
    case LoDecayRate: engine.setDecayRates(plain, partner(HiDecayRate)); break;
    case HiDecayRate: engine.setDecayRates(partner(LoDecayRate), plain); break;
    case Headphones: engine.setStereoSpread(partner(Speakers), plain); break;
    case Speakers: engine.setStereoSpread(plain, partner(Headphones)); break;
    case OutputGain: engine.setOutputGain(plain); break;
    case LineCount: engine.setLineCount(toInteger(plain)); break;
    case PredelayTime: engine.setPredelayTime(plain, normalized > 0.0f ? 1 : 0); break;
    case PredelayNotesMenu:
    case PredelayNotes: engine.setPredelayNote(plain); break;
    case PredelaySync: engine.setPredelaySync(toInteger(plain) != 0); break;
    case FlutterTime: engine.setFlutterTime(plain, normalized > 0.0f ? 1 : 0); break;
    case FlutterPersist: engine.setFlutterPersist(plain); break;
    case FlutterNotesMenu:
    case FlutterNotes: engine.setFlutterNote(plain); break;
    case FlutterSync: engine.setFlutterSync(toInteger(plain) != 0); break;
    case DryWet: engine.setDryWet(plain); break;
    case FreezeMode:
        engine.setFreezeMode(toInteger(plain), &activeSet[FreezeWetRef], &activeSet[FreezeFeedbackRef]);
        break;
    case FreezeHiLo:
    case FreezeWetOnly:
    case FreezeEchos:
        // The value arrived in the active set with its two partners.
        engine.setFreezeOptions(false, toInteger(partner(FreezeHiLo)) != 0, toInteger(partner(FreezeWetOnly)) != 0,
                                toInteger(partner(FreezeEchos)) != 0);
        break;
    case HiLoMode: engine.setHiLoMode(toInteger(plain)); break;
    default: break;  // AB, the reserved slot, the freeze levels and Load Preset drive no setter
    }
}

}  // namespace Steinberg::Vst
