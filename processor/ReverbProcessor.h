#pragma once
// The plug-in's VST 3 audio processor: owns the reverb engine, the parameter table, the state
// with its two parameter sets and their undo histories, and publishes meter blocks to the
// controller through the data exchange.
//
// Threads: the audio thread owns the working state while the processor is active; the main
// thread hands it restored states and save snapshots, and reads saved states, through lock-free
// image exchanges; the editor's edits of parameters hosts need not take come as messages and
// wait in a lock-free queue for the next block. Values the controller touches (appliedValues,
// the mirrored state, the elapsed-seconds accumulator) are read and written as atomics: a
// mirrored state entry is stored before the appliedValues entry it is compared with (release), and the controller reads
// appliedValues first (acquire), so it never sees a value exchanged with the host ahead of the
// state entry that holds it.

#include "engine/ReverbEngine.h"
#include "processor/EditorEditQueue.h"
#include "processor/ParameterHistory.h"
#include "processor/ParameterTable.h"
#include "processor/StateHandover.h"
#include "processor/StateImage.h"
#include "processor/StateImageExchange.h"
#include "public.sdk/source/vst/utility/dataexchange.h"
#include "public.sdk/source/vst/vstaudioeffect.h"

#include <atomic>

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
    /** Takes the editor's edits of the parameters hosts do not take (see EditorEditMessage). */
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

    // Working state (owned by the audio thread while active, by the main thread otherwise).
    void selectActiveSet() noexcept;
    void applyStateImage(const StateImage& image) noexcept;
    void publishState() noexcept;
    void takeStateRequests() noexcept;
    // Where a value comes from: the host repeats values (echoes of reports, re-sent last
    // values), so a host value equal to the one last exchanged is no change; an editor edit is
    // always a new one.
    enum class ValueSource { Host, Editor };
    void applyParameterChanges(IParameterChanges& changes, int32 numSamples) noexcept;
    void takeEditorEdits(int32 numSamples) noexcept;
    void applyEditorEdit(const EditorEdit& edit, int32 numSamples) noexcept;
    void applyValueChange(int32 id, float value, ValueSource source) noexcept;
    void markExchanged(int32 id, float value) noexcept;
    void runCommand(int32 id, int32 numSamples) noexcept;
    void loadPresetIntoActiveSet(float presetNormalized) noexcept;
    void paste() noexcept;
    void processAudio(ProcessData& data, int32 numSamples) noexcept;
    void publishMeters() noexcept;

    // Data exchange handover between the main thread and the audio thread.
    void attachExchangeToAudio() noexcept;
    void detachExchangeFromAudio() noexcept;
    void destroyDataExchange() noexcept;
    void takeStateRequestsNow() noexcept;

    DataExchangeHandler* dataExchange = nullptr;
    DataExchangeBlock currentBlock{nullptr, 0, kInvalidDataExchangeBlockID};
    bool exchangeActivated = false;  // the handler's queue is open
    std::atomic<DataExchangeHandler*> audioExchange{nullptr};
    std::atomic<bool> audioUsesExchange{false};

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
    double cachedTempo = 100.0;

    // Shared with other threads.
    alignas(4) float elapsedSeconds = 0.0f;       // the controller reads it and writes 0
    alignas(64) float mirroredState[kStateEntries]{};  // the state the controller compares
    StateImageExchange publishedState;            // getState reads it: whole images of block ends
    StateHandover stateRequests;                  // restores and save snapshots for the next block
    EditorEditQueue editorEdits;                  // editor edits for the next block
    std::atomic<bool> processingActive{false};
};

}  // namespace Steinberg::Vst
