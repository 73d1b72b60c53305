#pragma once
// The plug-in's VST 3 audio processor: owns the reverb engine, the parameter table, the state
// with its two parameter sets and their undo histories, and publishes meter blocks to the
// controller through the data exchange.
//
// Threads: the parameter state (the sets, histories, appliedValues as the processor writes them)
// and the engine are each held by one thread at a time through a claim. A block takes both
// without ever waiting; when another thread holds the state, the block runs the engine alone
// and keeps the host's changes for the next block. The host's other threads (restores, saves,
// the editor's edits, which come as messages) wait for the block in progress, change the state
// at once and leave the engine's part of the change to the next block. Values the controller
// touches (appliedValues, the mirrored state, the elapsed-seconds accumulator) are read and
// written as atomics: a mirrored state entry is stored before the appliedValues entry it is
// compared with (release), and the controller reads appliedValues first (acquire), so it never
// sees a value exchanged with the host ahead of the state entry that holds it. The data-exchange
// queue is opened by the host's main thread and stays open until the connection ends: hosts also
// deactivate and activate on their process threads (Ardour), where nothing may be sent or set up.

#include "engine/ReverbEngine.h"
#include "processor/EngineBacklog.h"
#include "processor/HostChangeBacklog.h"
#include "processor/ParameterHistory.h"
#include "processor/ParameterTable.h"
#include "processor/StateImage.h"
#include "processor/WorkClaim.h"
#include "public.sdk/source/vst/utility/dataexchange.h"
#include "public.sdk/source/vst/vstaudioeffect.h"

#include <atomic>
#include <thread>

namespace Steinberg::Vst {

class ReverbProcessor : public AudioEffect
{
public:
    ReverbProcessor();
    ~ReverbProcessor() override;

    static FUnknown* createInstance(void* context);

    //--- IPluginBase
    tresult PLUGIN_API initialize(FUnknown* context) override;
    tresult PLUGIN_API terminate() override;
    //--- IConnectionPoint
    tresult PLUGIN_API connect(IConnectionPoint* other) override;
    tresult PLUGIN_API disconnect(IConnectionPoint* other) override;
    /** Takes the editor's edits of the parameters hosts do not take (see EditorEditMessage);
        refuses messages that are not whole. */
    tresult PLUGIN_API notify(IMessage* message) override;
    //--- IComponent
    tresult PLUGIN_API setActive(TBool state) override;
    tresult PLUGIN_API setState(IBStream* stream) override;
    tresult PLUGIN_API getState(IBStream* stream) override;
    //--- IAudioProcessor
    tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                          SpeakerArrangement* outputs, int32 numOuts) override;
    tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) override;
    uint32 PLUGIN_API getLatencySamples() override;
    tresult PLUGIN_API setupProcessing(ProcessSetup& setup) override;
    tresult PLUGIN_API setProcessing(TBool state) override;
    tresult PLUGIN_API process(ProcessData& data) override;
    uint32 PLUGIN_API getTailSamples() override;

    /** Hands one value to the engine setter of its id (plain units; the normalised value
        decides only whether Predelay Time and Flutter Time are on). */
    void applyParameter(int32 id, float plain, float normalized) noexcept;
    /** Applies ids 0..32 from the state and the active set, in ascending order. */
    void pushAllParameters() noexcept;
    /** Selects a freeze mode, or returns to the remembered one when it is already selected;
        gives the plain Freeze Mode afterwards. */
    float toggleFreezeMode(int32 mode) noexcept;
    void acquireExchangeBlock() noexcept;
    void createDataExchange();

private:
    bool dataExchangeConfig(DataExchangeHandler::Config& config, const ProcessSetup& setup);

    // The parameter state, changed only by the holder of stateClaim.
    void selectActiveSet() noexcept;
    void applyStateImage(const StateImage& image) noexcept;
    void markRestoredAsExchanged() noexcept;
    void publishState() noexcept;
    // Engine work of a state change: done at once by a holder of both claims, else left for
    // the next block.
    void restartEngine() noexcept;
    void catchUpEngine() noexcept;
    // Where a value comes from: the host repeats values (echoes of reports, re-sent last
    // values), so a host value that only repeats an old one is no change; an editor edit is
    // always a new one.
    enum class ValueSource { Host, Editor };
    void applyParameterChanges(IParameterChanges& changes, int32 numSamples, bool stateHeld) noexcept;
    void applyHostChange(int32 id, float value, int32 numSamples) noexcept;
    void applyEditorEdit(int32 id, float value) noexcept;
    void applyValueChange(int32 id, float value, ValueSource source) noexcept;
    void markExchanged(int32 id, float value) noexcept;
    void runCommand(int32 id, int32 numSamples) noexcept;
    void loadPresetIntoActiveSet(float presetNormalized) noexcept;
    void paste() noexcept;
    void processAudio(ProcessData& data, int32 numSamples, bool stateHeld) noexcept;
    void publishMeters() noexcept;
    void answerEditorEdit() noexcept;

    // Data exchange handover between the main thread and the audio thread.
    bool onHostMainThread() const noexcept;
    void openExchangeQueue();
    void detachExchangeFromAudio() noexcept;
    void destroyDataExchange() noexcept;

    DataExchangeHandler* dataExchange = nullptr;
    DataExchangeBlock currentBlock{nullptr, 0, kInvalidDataExchangeBlockID};
    bool exchangeActivated = false;  // main thread: the handler's queue is open
    std::atomic<DataExchangeHandler*> audioExchange{nullptr};
    std::atomic<bool> audioUsesExchange{false};
    std::atomic<std::thread::id> initializingThread{};

    int32 inputChannelCount = 0;
    int32 outputChannelCount = 0;
    ReverbEngine engine;
    ParameterTable parameterTable;
    ParameterHistory* currentHistory = nullptr;
    ParameterHistory historyA;
    ParameterHistory historyB;

    alignas(64) float appliedValues[kValueSlotCount]{};
    StateImage processorState{};
    float* activeSet = nullptr;
    float* setAValues = nullptr;
    float* setBValues = nullptr;
    double cachedTempo = 100.0;  // the engine's: held with engineClaim

    // Who may work on what. Set-up calls hold both claims; other threads hold the state only.
    WorkClaim engineClaim;
    WorkClaim stateClaim;
    bool engineHeld = false;           // the state's holder also holds the engine
    EngineBacklog engineBacklog;       // held with stateClaim
    HostChangeBacklog hostBacklog;     // the audio thread's own
    std::atomic<uint32> restoreSerial{0};  // counts restores; changed with stateClaim held
    int32 unclaimedSamples = 0;        // audio thread: samples the undo history has not counted

    // Shared with other threads.
    alignas(4) float elapsedSeconds = 0.0f;       // the controller reads it and writes 0
    alignas(64) float mirroredState[kStateEntries]{};  // the state the controller compares
    uint64 registrationSerial = 0;                     // this processor's in the live registry
    std::atomic<bool> processingActive{false};
};

}  // namespace Steinberg::Vst
