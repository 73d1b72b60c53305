/*
 * Builds one plug-in instance from a bundle module and drives it as a host would. create picks a
 * class, and build makes and initialises the component, finds a separate controller or falls back
 * to the component itself, pairs the two in the host's data exchange, sets the recording handler,
 * connects them through two proxies, syncs the controller and seeds the handler's host copy.
 * Processing runs setupProcessing, setActive and setProcessing, then process or processRaw for
 * each block. Each block hands the shared change queues, event queues and transport context to the
 * processor and empties the input queues afterwards. The destructor takes these steps down in
 * roughly reverse order.
 */
#include "tests/host/PluginInstance.h"

#include "public.sdk/source/common/memorystream.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace vst3host {

namespace {
// Beats per minute the transport starts with; setTempo replaces it.
constexpr double kDefaultTempo = 120.0;

// Converts a fixed 128-unit UTF-16 field to ASCII; the 129-byte zeroed buffer keeps a terminating
// zero at its end even when all 128 characters are written.
std::string asciiOf(const String128 text) {
    char8 ascii[129] = {};
    UString(const_cast<char16*>(text), 128).toAscii(ascii, 128);
    return ascii;
}

// Copies the bytes a stream holds; a null data pointer gives an empty vector rather than a range
// built from null.
std::vector<char> bytesOf(MemoryStream& stream) {
    const char* data = stream.getData();
    return data ? std::vector<char>(data, data + stream.getSize()) : std::vector<char>();
}

// True when every byte of the 16-byte id is zero, which build treats as having no controller
// class.
bool isNullId(const TUID cid) {
    return std::all_of(cid, cid + sizeof(TUID), [](char c) { return c == 0; });
}
} // namespace

// Only the transport is prepared here; the plug-in objects are made later in build, so a failed
// build still leaves a destructible instance.
PluginInstance::PluginInstance(HostContext& host, InstanceOptions instanceOptions)
    : hostContext(host), options(instanceOptions), handler(owned(new RecordingComponentHandler())),
      inChanges(owned(new ParameterChanges())), outChanges(owned(new ParameterChanges())),
      inEvents(owned(new EventList())), outEvents(owned(new EventList())) {
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                    ProcessContext::kProjectTimeMusicValid | ProcessContext::kBarPositionValid |
                    ProcessContext::kContTimeValid;
    // setup is declared before context, so this is the default set-up's 44100 until
    // setupProcessing accepts another rate.
    context.sampleRate = setup.sampleRate;
    context.tempo = kDefaultTempo;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
}

// Stops at the first refused step and names it in error; returning null destroys the partial
// instance, whose destructor takes down whatever had been started.
std::unique_ptr<PluginInstance> PluginInstance::createProcessingStereo(const BundleModule& module,
                                                                       HostContext& host, double sampleRate,
                                                                       int32 maxBlockSize, std::string& error,
                                                                       HostKind hostKind) {
    InstanceOptions options;
    options.hostKind = hostKind;
    auto instance = create(module, host, error, nullptr, options);
    if (!instance)
        return nullptr;
    // One arrangement per direction, so exactly one input and one output bus are arranged.
    const std::vector<SpeakerArrangement> stereo{SpeakerArr::kStereo};
    if (instance->setBusArrangements(stereo, stereo) != kResultOk) {
        error = "stereo bus arrangement refused";
        return nullptr;
    }
    if (!instance->startProcessing(sampleRate, maxBlockSize)) {
        error = "processing did not start";
        return nullptr;
    }
    return instance;
}

// A null cid picks the module's first audio effect class; an explicit cid must match a class in
// the module, otherwise error is set and nothing is created.
std::unique_ptr<PluginInstance> PluginInstance::create(const BundleModule& module, HostContext& host,
                                                       std::string& error, const ClassId* cid,
                                                       InstanceOptions options) {
    const ClassInfo* chosen = cid ? module.findClass(*cid) : module.firstClassOf(kVstAudioEffectClass);
    if (!chosen) {
        error = "no such audio module class in " + module.bundlePath();
        return nullptr;
    }
    // make_unique cannot reach the private constructor, hence plain new.
    std::unique_ptr<PluginInstance> instance(new PluginInstance(host, options));
    if (!instance->build(module, chosen->cid, error))
        return nullptr;
    return instance;
}

// Each failure returns with the flags set so far, so the destructor terminates only what was
// initialised here.
bool PluginInstance::build(const BundleModule& module, const ClassId& cid, std::string& error) {
    componentPtr = owned(static_cast<IComponent*>(module.createInstance(cid, IComponent_iid)));
    if (!componentPtr) {
        error = "the factory did not create the component";
        return false;
    }
    // componentInitialized is set only after a successful initialize, so a failed initialize is
    // never followed by terminate.
    if (componentPtr->initialize(&hostContext) != kResultOk) {
        error = "component initialize failed";
        return false;
    }
    componentInitialized = true;
    // Queries the component object itself for the processor interface.
    processorPtr = FUnknownPtr<IAudioProcessor>(componentPtr);
    if (!processorPtr) {
        error = "the component does not answer IAudioProcessor";
        return false;
    }

    TUID controllerCid{};
    // A zero id counts as no controller class; the controller interface is then sought on the
    // component.
    if (componentPtr->getControllerClassId(controllerCid) == kResultOk && !isNullId(controllerCid)) {
        ClassId id{};
        // The component reports a raw TUID while createInstance takes a ClassId, hence the byte
        // copy.
        std::memcpy(id.data(), controllerCid, sizeof(TUID));
        controllerPtr = owned(static_cast<IEditController*>(module.createInstance(id, IEditController_iid)));
        // A controller class the factory cannot create is not an error here; the code falls
        // through to asking the component itself.
        if (controllerPtr) {
            if (controllerPtr->initialize(&hostContext) != kResultOk) {
                error = "controller initialize failed";
                return false;
            }
            controllerInitialized = true;
        }
    }
    // singleComponent becomes true only when the component answers IEditController. It later
    // decides whether restores feed the controller separately and whether the two sides are
    // connected.
    if (!controllerPtr) {
        controllerPtr = FUnknownPtr<IEditController>(componentPtr);
        singleComponent = static_cast<bool>(controllerPtr);
    }
    if (!controllerPtr) {
        error = "no edit controller: neither a controller class nor a single component";
        return false;
    }

    // The host's data exchange hands this processor's blocks to this controller.
    hostContext.dataExchange().pair(processorPtr, controllerPtr);

    if (options.setComponentHandler)
        controllerPtr->setComponentHandler(handler);

    // Proxies are only made between two distinct objects. connected is true only when both
    // directions attached, and disconnect relies on that flag.
    if (!singleComponent && options.connectComponents) {
        FUnknownPtr<IConnectionPoint> componentPoint(componentPtr);
        FUnknownPtr<IConnectionPoint> controllerPoint(controllerPtr);
        if (componentPoint && controllerPoint) {
            // toController wraps the controller's point and is the one the component sends
            // through; toComponent is the reverse.
            toController = owned(new ConnectionProxy(controllerPoint));
            toComponent = owned(new ConnectionProxy(componentPoint));
            connected = toController->connectSource(componentPoint) == kResultOk &&
                        toComponent->connectSource(controllerPoint) == kResultOk;
        }
    }

    // The sync runs before the copy is taken, so a copy read from the controller already reflects
    // the component's state.
    behaveAs(options.hostKind);
    if (options.syncControllerFromComponent)
        syncControllerFromComponent();
    keepHostCopy();
    // Buffers follow the audio buses' channel counts at the default maximum block size;
    // setBusArrangements and setupProcessing resize them again.
    resizeBuffers();
    return true;
}

void PluginInstance::behaveAs(HostKind kind) {
    // Parameters Ardour would not list are collected so the handler ignores their edits, and each
    // proxy is set to return messages to their sender as well.
    if (kind == HostKind::Ardour) {
        std::set<ParamID> dropped;
        for (const auto& p : parameters())
            if (!isListedByArdour(p.info))
                dropped.insert(p.info.id);
        handler->ignoreEditsOf(std::move(dropped));
        if (toController)
            toController->echoToSender(true);
        if (toComponent)
            toComponent->echoToSender(true);
    }
    // Only the Resending kind turns resending on; every other kind sets it off explicitly.
    handler->resendLastValues(kind == HostKind::Resending);
}

// Listed means automatable or read-only; e.g. a parameter flagged kIsBypass alone masks to 0 and
// is dropped.
bool PluginInstance::isListedByArdour(const ParameterInfo& info) {
    return (info.flags & (ParameterInfo::kCanAutomate | ParameterInfo::kIsReadOnly)) != 0;
}

// Ardour's shadow starts at the listed parameters' defaults; JUCE reads every value from the
// controller once the controller has the component's state.
void PluginInstance::keepHostCopy() {
    std::map<ParamID, ParamValue> initial;
    for (const auto& p : parameters()) {
        // Other kinds copy every parameter's current controller value; the Ardour kind keeps only
        // listed ids, starting at their defaults.
        if (options.hostKind != HostKind::Ardour)
            initial[p.info.id] = controllerPtr->getParamNormalized(p.info.id);
        else if (isListedByArdour(p.info))
            initial[p.info.id] = p.info.defaultNormalizedValue;
    }
    handler->keepCopy(controllerPtr, initial, options.hostKind == HostKind::Ardour);
}

PluginInstance::~PluginInstance() {
    // The handler's copy is emptied and its controller pointer set to null before anything is
    // stopped or terminated.
    handler->keepCopy(nullptr, {}, false);
    // Processing and activation end first, while the data-exchange pair and the connection still
    // exist.
    stopProcessing();
    if (processorPtr)
        hostContext.dataExchange().unpair(processorPtr);
    disconnect();
    // The handler is cleared only when build set it, following the same option.
    if (controllerPtr && options.setComponentHandler)
        controllerPtr->setComponentHandler(nullptr);
    // Each terminate depends on its own flag; for a single component controllerInitialized stays
    // false, so the one object is terminated once.
    if (controllerInitialized)
        controllerPtr->terminate();
    if (componentInitialized)
        componentPtr->terminate();
    // The proxies hold both connection points: let go of them before the components end.
    toController = nullptr;
    toComponent = nullptr;
    controllerPtr = nullptr;
    processorPtr = nullptr;
    componentPtr = nullptr;
}

// Does nothing unless both connections were made; the proxies stay alive until the destructor.
void PluginInstance::disconnect() {
    if (!connected)
        return;
    toController->disconnectSource();
    toComponent->disconnectSource();
    connected = false;
}

// A bus whose getBusInfo fails is still listed, with zeroed info and an empty name, so list
// positions match bus indices.
std::vector<BusDescription> PluginInstance::buses(MediaType type, BusDirection direction) const {
    std::vector<BusDescription> list;
    const int32 count = componentPtr->getBusCount(type, direction);
    for (int32 i = 0; i < count; ++i) {
        BusDescription bus;
        if (componentPtr->getBusInfo(type, direction, i, bus.info) == kResultOk)
            bus.name = asciiOf(bus.info.name);
        list.push_back(bus);
    }
    return list;
}

// Reads the current audio channel counts, e.g. one stereo input bus gives {2}, and sizes each
// buffer set to that layout at the set-up's maximum block size.
void PluginInstance::resizeBuffers() {
    auto channelCounts = [this](BusDirection direction) {
        std::vector<int32> counts;
        for (const auto& bus : buses(kAudio, direction))
            counts.push_back(bus.info.channelCount);
        return counts;
    };
    inputBuffers.configure(channelCounts(kInput), setup.maxSamplesPerBlock);
    outputBuffers.configure(channelCounts(kOutput), setup.maxSamplesPerBlock);
}

tresult PluginInstance::setBusArrangements(const std::vector<SpeakerArrangement>& inputArrangements,
                                           const std::vector<SpeakerArrangement>& outputArrangements) {
    // Copied because the processor's call takes non-const pointers; an empty list is passed as
    // null with a count of zero.
    auto ins = inputArrangements;
    auto outs = outputArrangements;
    const tresult result = processorPtr->setBusArrangements(ins.empty() ? nullptr : ins.data(),
                                                            static_cast<int32>(ins.size()),
                                                            outs.empty() ? nullptr : outs.data(),
                                                            static_cast<int32>(outs.size()));
    // Buffers are resized whatever the result, so they follow the bus counts the component now
    // reports.
    resizeBuffers();
    return result;
}

tresult PluginInstance::setupProcessing(double sampleRate, int32 maxBlockSize, int32 processMode) {
    // The sample size is fixed at 32-bit, matching what blockData declares.
    ProcessSetup wanted{processMode, kSample32, maxBlockSize, sampleRate};
    const tresult result = processorPtr->setupProcessing(wanted);
    // Set-up, context rate and buffers change only on acceptance; a refused set-up keeps the
    // previous one, which process uses to bound block sizes.
    if (result == kResultOk) {
        setup = wanted;
        context.sampleRate = sampleRate;
        resizeBuffers();
    }
    return result;
}

tresult PluginInstance::setActive(bool state) {
    const tresult result = componentPtr->setActive(state);
    // active follows only accepted changes, so stopProcessing deactivates only what was activated.
    if (result == kResultOk)
        active = state;
    return result;
}

tresult PluginInstance::setProcessing(bool state) {
    // Plug-ins may answer kNotImplemented: processing still goes on for the host.
    const tresult result = processorPtr->setProcessing(state);
    processing = state;
    return result;
}

// Stops at the first failure without undoing earlier steps; the destructor's stopProcessing later
// switches off whatever did start.
bool PluginInstance::startProcessing(double sampleRate, int32 maxBlockSize) {
    if (setupProcessing(sampleRate, maxBlockSize) != kResultOk)
        return false;
    if (setActive(true) != kResultOk)
        return false;
    const tresult result = setProcessing(true);
    // kNotImplemented counts as success, matching setProcessing marking processing on regardless.
    return result == kResultOk || result == kNotImplemented;
}

// Reverse of startProcessing: processing is switched off before deactivation.
void PluginInstance::stopProcessing() {
    if (processing)
        setProcessing(false);
    if (active)
        setActive(false);
}

void PluginInstance::setTempo(double beatsPerMinute) {
    context.tempo = beatsPerMinute;
    // Setting the flag again keeps the tempo marked valid even if it was cleared through
    // processContext().
    context.state |= ProcessContext::kTempoValid;
}

tresult PluginInstance::process(int32 numSamples) {
    // Blocks are bounded by the accepted set-up, so the plug-in is never asked for more samples
    // than the buffers hold; e.g. with 256, both 257 and -1 are refused and 256 passes.
    if (numSamples < 0 || numSamples > setup.maxSamplesPerBlock)
        return kInvalidArgument;
    // Edits taken from the handler join any changes already queued, all at sample offset 0 of this
    // block.
    if (options.forwardEditsToProcessor)
        for (const auto& edit : handler->takePendingEdits())
            inChanges->add(edit.id, 0, edit.value);
    ProcessData data = blockData(numSamples);
    return processRaw(data);
}

// Points the data at the instance's own buffers; parameter, event and context fields stay null for
// processRaw to fill.
ProcessData PluginInstance::blockData(int32 numSamples) {
    ProcessData data;
    data.processMode = setup.processMode;
    data.symbolicSampleSize = kSample32;
    data.numSamples = numSamples;
    data.numInputs = inputBuffers.busCount();
    data.numOutputs = outputBuffers.busCount();
    data.inputs = inputBuffers.busBuffers();
    data.outputs = outputBuffers.busBuffers();
    // Output silence flags are reset to 0 on every block, whatever the previous block left in
    // them.
    for (int32 bus = 0; bus < data.numOutputs; ++bus)
        data.outputs[bus].silenceFlags = 0;
    return data;
}

tresult PluginInstance::processRaw(ProcessData& data) {
    // Only fields the caller left null are filled, so a hand-made ProcessData keeps its own queues
    // or context.
    if (!data.inputParameterChanges)
        data.inputParameterChanges = inChanges;
    // Output queues are emptied before the call, so outputChanges and outputEvents hold only this
    // block's reports afterwards.
    outChanges->clear();
    if (!data.outputParameterChanges)
        data.outputParameterChanges = outChanges;
    if (!data.processContext)
        data.processContext = &context;
    outEvents->clear();
    if (!data.inputEvents)
        data.inputEvents = inEvents;
    if (!data.outputEvents)
        data.outputEvents = outEvents;
    const tresult result = processorPtr->process(data);
    // The instance's input queues are emptied after every call, so a queued change applies to one
    // block only.
    inChanges->clear();
    inEvents->clear();
    // The transport moves on by the block, as it does in a playing DAW.
    context.projectTimeSamples += data.numSamples;
    context.continousTimeSamples += data.numSamples;
    if (context.sampleRate > 0.0)
        context.projectTimeMusic += data.numSamples / context.sampleRate * context.tempo / 60.0;
    return result;
}

// Parameters whose info cannot be read are skipped, so a position in this list can differ from the
// controller's index.
std::vector<ParameterDescription> PluginInstance::parameters() const {
    std::vector<ParameterDescription> list;
    const int32 count = controllerPtr->getParameterCount();
    for (int32 i = 0; i < count; ++i) {
        ParameterDescription p;
        if (controllerPtr->getParameterInfo(i, p.info) != kResultOk)
            continue;
        p.title = asciiOf(p.info.title);
        p.shortTitle = asciiOf(p.info.shortTitle);
        p.units = asciiOf(p.info.units);
        list.push_back(p);
    }
    return list;
}

// Returns the first parameter flagged as bypass, rebuilding the whole parameter list on each call.
std::optional<ParamID> PluginInstance::bypassParameter() const {
    for (const auto& p : parameters())
        if (p.info.flags & ParameterInfo::kIsBypass)
            return p.info.id;
    return std::nullopt;
}

// Returns an empty string when the controller cannot format the value.
std::string PluginInstance::parameterValueText(ParamID id, ParamValue value) const {
    String128 text{};
    if (controllerPtr->getParamStringByValue(id, value, text) != kResultOk)
        return {};
    return asciiOf(text);
}

// The change is queued for the next block whether or not forwardEditsToProcessor is set.
void PluginInstance::hostSets(ParamID id, ParamValue value) {
    handler->hostSets(id, value);
    controllerPtr->setParamNormalized(id, value);
    inChanges->add(id, 0, value);
}

// A part whose getState fails stays empty; for a single component both calls go to the same
// object.
SavedState PluginInstance::saveState() const {
    SavedState state;
    MemoryStream componentStream;
    if (componentPtr->getState(&componentStream) == kResultOk)
        state.component = bytesOf(componentStream);
    MemoryStream controllerStream;
    if (controllerPtr->getState(&controllerStream) == kResultOk)
        state.controller = bytesOf(controllerStream);
    return state;
}

tresult PluginInstance::restoreState(const SavedState& state) {
    // Copied because MemoryStream takes a non-const buffer.
    std::vector<char> componentBytes = state.component;
    MemoryStream componentStream(componentBytes.data(), static_cast<TSize>(componentBytes.size()));
    tresult result = componentPtr->setState(&componentStream);
    if (result != kResultOk)
        return result;
    // A single component already took the state through setState above.
    if (!singleComponent) {
        // A fresh stream over the same bytes starts again at position 0 for the controller.
        MemoryStream again(componentBytes.data(), static_cast<TSize>(componentBytes.size()));
        result = controllerPtr->setComponentState(&again);
        if (result != kResultOk)
            return result;
    }
    // JUCE re-reads its copy once the controller has the component's state; a re-sending host
    // re-sends the restored values from then on.
    if (options.hostKind != HostKind::Ardour)
        handler->reReadValues();
    if (options.hostKind == HostKind::Resending)
        handler->refreshResentValues();
    // An empty controller part skips setState, so result keeps the earlier success.
    if (!state.controller.empty()) {
        std::vector<char> controllerBytes = state.controller;
        MemoryStream controllerStream(controllerBytes.data(), static_cast<TSize>(controllerBytes.size()));
        result = controllerPtr->setState(&controllerStream);
    }
    // Ardour updates its shadow after both states, queueing each value that changed.
    if (options.hostKind == HostKind::Ardour)
        handler->reReadValues();
    return result;
}

// Copies the component's current state into a separate controller; a single component already
// shares it, so success is returned at once.
tresult PluginInstance::syncControllerFromComponent() {
    if (singleComponent)
        return kResultOk;
    MemoryStream stream;
    const tresult result = componentPtr->getState(&stream);
    if (result != kResultOk)
        return result;
    int64 position = 0;
    // The stream is rewound so the controller reads from the first byte getState wrote.
    stream.seek(0, IBStream::kIBSeekSet, &position);
    return controllerPtr->setComponentState(&stream);
}

} // namespace vst3host
