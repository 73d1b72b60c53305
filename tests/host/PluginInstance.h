// One plug-in instance driven the way a DAW drives it: the component and its controller
// (a separate class through getControllerClassId, or the component itself), both initialised
// with the host context, connected through connection proxies, the recording component
// handler set, buses arranged, processing set up, blocks processed with parameter changes and
// a ProcessContext, and both states saved and restored through memory streams.
#pragma once

#include "tests/host/AudioBuffers.h"
#include "tests/host/BundleModule.h"
#include "tests/host/ComponentHandler.h"
#include "tests/host/ConnectionProxy.h"
#include "tests/host/EventList.h"
#include "tests/host/HostContext.h"
#include "tests/host/ParameterChanges.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vst3host {

struct BusDescription {
    Steinberg::Vst::BusInfo info{};
    std::string name;
};

struct ParameterDescription {
    Steinberg::Vst::ParameterInfo info{};
    std::string title, shortTitle, units;
};

struct SavedState {
    std::vector<char> component;
    std::vector<char> controller; // empty when the controller wrote nothing
};

// How the host treats the controller's edits and the components' messages.
// Each keeps its own copy of the values (RecordingComponentHandler::hostValue).
enum class HostKind {
    Forwarding, // every edit is delivered in the next block; messages go to the other side; a
                // copy of every parameter, re-read from the controller on a values restart and
                // after the controller's setComponentState, sending nothing (JUCE)
    Ardour,     // edits of parameters without kCanAutomate or kIsReadOnly go nowhere; a message
                // goes to both sides, the sender included, at once on the sender's thread; a
                // copy of the listed parameters, from their defaults, re-read on a values restart
                // and after a whole restore, each value that differs delivered in the next block
    Resending,  // the last value of every edited id is delivered again in every block until the
                // editor's settings are stored (Audacity); a restore makes the re-sent values
                // the controller's; a copy as JUCE keeps it
};

struct InstanceOptions {
    bool connectComponents = true;  // connect processor and controller through proxies
    bool setComponentHandler = true;
    bool syncControllerFromComponent = true; // getState -> setComponentState after creation
    // Edits the controller performs are queued into the processor's next block, as DAWs do.
    bool forwardEditsToProcessor = true;
    HostKind hostKind = HostKind::Forwarding;
};

class PluginInstance {
public:
    // Creates and initialises an instance of the class `cid` (the first "Audio Module Class"
    // when omitted). Null on failure with the reason in `error`.
    static std::unique_ptr<PluginInstance> create(const BundleModule& module, HostContext& host,
                                                  std::string& error, const ClassId* cid = nullptr,
                                                  InstanceOptions options = {});
    // The first class as `create` makes it, with one stereo input and output bus, processing at
    // `sampleRate`. Null on failure with the step and its reason in `error`.
    static std::unique_ptr<PluginInstance> createProcessingStereo(const BundleModule& module,
                                                                  HostContext& host, double sampleRate,
                                                                  Steinberg::int32 maxBlockSize,
                                                                  std::string& error,
                                                                  HostKind hostKind = HostKind::Forwarding);
    ~PluginInstance(); // stops processing, disconnects, terminates and releases in host order
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    Steinberg::Vst::IComponent* component() const { return componentPtr; }
    Steinberg::Vst::IAudioProcessor* processor() const { return processorPtr; }
    Steinberg::Vst::IEditController* controller() const { return controllerPtr; }
    bool isSingleComponent() const { return singleComponent; }
    bool isConnected() const { return connected; }
    RecordingComponentHandler& componentHandler() { return *handler; }
    HostContext& host() { return hostContext; }
    // Proxies: the one the component sends through (towards the controller) and the reverse.
    ConnectionProxy* proxyToController() const { return toController; }
    ConnectionProxy* proxyToComponent() const { return toComponent; }

    // --- buses ---------------------------------------------------------------------------
    std::vector<BusDescription> buses(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection direction) const;
    // Arranges the audio buses (one arrangement per bus); the buffers follow the bus channel counts.
    Steinberg::tresult setBusArrangements(const std::vector<Steinberg::Vst::SpeakerArrangement>& inputs,
                                          const std::vector<Steinberg::Vst::SpeakerArrangement>& outputs);

    // --- processing life cycle -------------------------------------------------------------
    Steinberg::tresult setupProcessing(double sampleRate, Steinberg::int32 maxBlockSize,
                                       Steinberg::int32 processMode = Steinberg::Vst::kRealtime);
    Steinberg::tresult setActive(bool active);
    Steinberg::tresult setProcessing(bool processing);
    // setupProcessing, setActive(true), setProcessing(true) in one go; false when any failed.
    bool startProcessing(double sampleRate, Steinberg::int32 maxBlockSize);
    // setProcessing(false), setActive(false) for whatever is running.
    void stopProcessing();
    bool isActive() const { return active; }
    bool isProcessing() const { return processing; }
    double sampleRate() const { return setup.sampleRate; }
    Steinberg::int32 maxBlockSize() const { return setup.maxSamplesPerBlock; }

    // --- processing ------------------------------------------------------------------------
    AudioBuffers& inputs() { return inputBuffers; }
    AudioBuffers& outputs() { return outputBuffers; }
    // Changes for the next block; cleared after every process call.
    ParameterChanges& inputChanges() { return *inChanges; }
    // Changes the plug-in reported from the last block.
    ParameterChanges& outputChanges() { return *outChanges; }
    // Events for the next block (cleared after every process call) and those the plug-in sent.
    EventList& inputEvents() { return *inEvents; }
    EventList& outputEvents() { return *outEvents; }
    // Transport given with every block; projectTimeSamples and projectTimeMusic advance by
    // the block. Tempo 120, 4/4, playing, with valid tempo, signature and musical time.
    Steinberg::Vst::ProcessContext& processContext() { return context; }
    void setTempo(double beatsPerMinute);

    // Processes one block of `numSamples` from the input buffers into the output buffers.
    Steinberg::tresult process(Steinberg::int32 numSamples);
    // The data process() hands over for a block of `numSamples`: the instance's buffers (outputs
    // marked not silent) in the set-up's mode. For tests that change a part before processRaw.
    Steinberg::Vst::ProcessData blockData(Steinberg::int32 numSamples);
    // Processes with a hand-made ProcessData (for calls a DAW makes without buffers); the
    // host's parameter changes, events and context fill in what it leaves null.
    Steinberg::tresult processRaw(Steinberg::Vst::ProcessData& data);

    // --- parameters ------------------------------------------------------------------------
    std::vector<ParameterDescription> parameters() const;
    std::optional<Steinberg::Vst::ParamID> bypassParameter() const;
    std::string parameterValueText(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) const;
    // The host sets a parameter itself (automation, its generic editor): its own copy takes the
    // value, the controller is told (setParamNormalized) and the next block delivers it.
    void hostSets(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value);

    // --- state -----------------------------------------------------------------------------
    SavedState saveState() const;
    // component setState, then the controller's setComponentState with the same bytes, then
    // the controller's own setState, with the host kind's re-read of its copy (see HostKind).
    // Returns the first failure.
    Steinberg::tresult restoreState(const SavedState& state);

    // Runs the controller-side part of a restore alone (what a host does after loading a project).
    Steinberg::tresult syncControllerFromComponent();

    // A re-sending host stores the editor's settings: it stops delivering the last values again.
    void storeEditorSettings() { handler->forgetLastValues(); }

    // Disconnects the components (the proxies stay for inspection).
    void disconnect();

private:
    PluginInstance(HostContext& host, InstanceOptions options);
    bool build(const BundleModule& module, const ClassId& cid, std::string& error);
    void resizeBuffers();
    void behaveAs(HostKind kind);
    void keepHostCopy();
    static bool isListedByArdour(const Steinberg::Vst::ParameterInfo& info);

    HostContext& hostContext;
    InstanceOptions options;
    Steinberg::IPtr<Steinberg::Vst::IComponent> componentPtr;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> processorPtr;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controllerPtr;
    Steinberg::IPtr<RecordingComponentHandler> handler;
    Steinberg::IPtr<ConnectionProxy> toController, toComponent;
    Steinberg::IPtr<ParameterChanges> inChanges, outChanges;
    Steinberg::IPtr<EventList> inEvents, outEvents;
    bool singleComponent = false;
    bool componentInitialized = false, controllerInitialized = false;
    bool connected = false, active = false, processing = false;
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 1024, 44100.0};
    Steinberg::Vst::ProcessContext context{};
    AudioBuffers inputBuffers, outputBuffers;
};

} // namespace vst3host
