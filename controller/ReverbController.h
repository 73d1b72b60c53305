#pragma once
// The plug-in's edit controller: host parameters with their texts, the processor's state
// shown in the parameters, its own one-byte state, meters and the mirror of changes made
// inside the processor.
#include "controller/MeterDisplay.h"
#include "ui/plugin-bindings/vst3editor.h"

#include "pluginterfaces/vst/ivstdataexchange.h"
#include "public.sdk/source/vst/utility/dataexchange.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include "processor/MeterBlock.h"

#include <memory>
#include <vector>

template <typename ControllerType>
class ReverbUIMessageController;

namespace MyCompanyName {

class ReverbController : public Steinberg::Vst::EditControllerEx1,
                         public Steinberg::Vst::IMidiMapping,
                         public VSTGUI::VST3EditorDelegate,
                         public Steinberg::Vst::IDataExchangeReceiver {
public:
    using Base = Steinberg::Vst::EditControllerEx1;
    using MessageController = ::ReverbUIMessageController<ReverbController>;

    ReverbController();
    ~ReverbController() SMTG_OVERRIDE;

    static Steinberg::FUnknown* createInstance(void* context);

    // IPluginBase
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API terminate() SMTG_OVERRIDE;

    // IConnectionPoint
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) SMTG_OVERRIDE;

    // IEditController
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getParameterInfo(Steinberg::int32 paramIndex,
                                                   Steinberg::Vst::ParameterInfo& info) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID id,
                                                        Steinberg::Vst::ParamValue valueNormalized,
                                                        Steinberg::Vst::String128 string) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID id, Steinberg::Vst::TChar* string,
                                                        Steinberg::Vst::ParamValue& valueNormalized) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id,
                                                     Steinberg::Vst::ParamValue value) SMTG_OVERRIDE;
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) SMTG_OVERRIDE;

    // Edits from the editor. Those of parameters hosts do not take go to the processor as a
    // message; the others go to the host.
    Steinberg::tresult beginEdit(Steinberg::Vst::ParamID id) SMTG_OVERRIDE;
    Steinberg::tresult performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) SMTG_OVERRIDE;
    Steinberg::tresult endEdit(Steinberg::Vst::ParamID id) SMTG_OVERRIDE;

    // VST3EditorDelegate
    VSTGUI::IController* createSubController(VSTGUI::UTF8StringPtr name, const VSTGUI::IUIDescription* description,
                                             VSTGUI::VST3Editor* editor) SMTG_OVERRIDE;

    // IMidiMapping (implemented, not answered by queryInterface)
    Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                              Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                              Steinberg::Vst::ParamID& id) SMTG_OVERRIDE;

    // IDataExchangeReceiver
    void PLUGIN_API queueOpened(Steinberg::Vst::DataExchangeUserContextID userContextID, Steinberg::uint32 blockSize,
                                Steinberg::TBool& dispatchOnBackgroundThread) SMTG_OVERRIDE;
    void PLUGIN_API queueClosed(Steinberg::Vst::DataExchangeUserContextID userContextID) SMTG_OVERRIDE;
    void PLUGIN_API onDataExchangeBlocksReceived(Steinberg::Vst::DataExchangeUserContextID userContextID,
                                                 Steinberg::uint32 numBlocks, Steinberg::Vst::DataExchangeBlock* blocks,
                                                 Steinberg::TBool onBackgroundThread) SMTG_OVERRIDE;

    // Message text kept for the message sub-controllers.
    void registerMessageController(MessageController* controller);
    void unregisterMessageController(MessageController* controller);
    const std::vector<MessageController*>& getMessageControllers() const { return messageControllers; }
    void setMessageText(const Steinberg::Vst::TChar* text);
    const Steinberg::Vst::TChar* getMessageText() const { return messageText; }

    const MeterLevels& getMeterLevels() const { return meterLevels; }

    // This instance's run loop: its host context's, or an editor frame's while the editor
    // offers it (offerFrame at setFrame, withdrawFrame when the frame goes). The editor's window
    // and the processor's message timer run on it, never on another instance's window.
    const std::shared_ptr<Steinberg::Linux::InstanceRunLoop>& getInstanceRunLoop() const { return instanceRunLoop; }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) SMTG_OVERRIDE;
    REFCOUNT_METHODS(Base)

private:
    void mirrorProcessorState(float* processorState, float* appliedValues);
    void tellHostOfShownValues();
    bool editsGoByMessage(Steinberg::Vst::ParamID id) const;
    bool sendEditorEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value);
    void takeEditorEditAnswer(Steinberg::Vst::IAttributeList& attributes);

    Steinberg::Vst::DataExchangeReceiverHandler dataExchange;
    MeterLevels meterLevels{};
    std::vector<MessageController*> messageControllers;
    Steinberg::Vst::String128 messageText{};
    std::shared_ptr<Steinberg::Linux::InstanceRunLoop> instanceRunLoop;
    // Values hosts are only shown (A/B, note menus, Load Preset) changed since the host last
    // re-read the controller's values.
    bool shownValuesChanged = false;
};

} // namespace MyCompanyName
