#include "controller/ReverbController.h"

#include "controller/ControllerParameterTable.h"
#include "controller/ReverbUIMessageController.h"
#include "controller/ControllerParameters.h"
#include "controller/genParameter.h"
#include "processor/EditorEditMessage.h"
#include "processor/LiveProcessorRegistry.h"
#include "processor/MeterBlock.h"
#include "processor/ParameterIds.h"
#include "processor/RelaxedAccess.h"
#include "processor/StateImage.h"
#include "processor/StateStream.h"

#include "base/source/fstreamer.h"
#include "pluginterfaces/base/ustring.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace MyCompanyName {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr int kMessageTextUnits = 128;

// Value slots with no host parameter: the reserved slot, the line count and the two
// freeze reference levels. The host never hears of them.
bool isHiddenSlot(int32 id) {
    return id == Reserved || id == LineCount || id == FreezeFeedbackRef || id == FreezeWetRef;
}

// Equal as 32-bit floats, a NaN on either side counting as equal: a NaN is never a change.
bool sameValue(float a, float b) { return !(a < b) && !(a > b); }

// Every entry point answers the host with a result code, never with an exception.
template <typename Body>
tresult guarded(Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return kResultFalse;
    }
}

struct MidiAssignment {
    CtrlNumber controller;
    ParamID id;
};

constexpr MidiAssignment kMidiAssignments[] = {
    {1, FreezeMode},     {7, OutputGain},    {8, Speakers},       {10, Headphones},     {12, LoDecayFreq},
    {13, HiDecayFreq},   {67, Bypass},       {69, FreezeEchos},   {71, DryWet},         {73, PredelayTime},
    {75, DecayTime},     {77, FlutterPersist}, {78, FlutterTime}, {91, AcoustWetness},  {92, LoDecayRate},
    {93, HiDecayRate},   {94, RoomSize},     {120, FreezeWetOnly}, {122, HiLoMode},     {123, FreezeHiLo},
    {126, AB}};

} // namespace

ReverbController::ReverbController() : dataExchange(this), instanceRunLoop(Linux::InstanceRunLoop::create()) {
    // The processor's message fallback follows this instance's run loop when it has none.
    dataExchange.lendRunLoop(instanceRunLoop);
}

ReverbController::~ReverbController() = default;

FUnknown* ReverbController::createInstance(void*) {
    try {
        return static_cast<IEditController*>(new ReverbController());
    } catch (...) {
        return nullptr;
    }
}

tresult PLUGIN_API ReverbController::initialize(FUnknown* context) {
    return guarded([&]() -> tresult {
        const tresult result = Base::initialize(context);
        if (result != kResultOk) return result;
        meterLevels.fill(kMeterStartLevel);
        instanceRunLoop->setContext(context);
        // A host may initialise twice with no context in between: register once only.
        if (parameters.getParameterCount() == 0) registerParameters(parameters);
        return kResultOk;
    });
}

tresult PLUGIN_API ReverbController::terminate() {
    return guarded([&]() -> tresult {
        instanceRunLoop->setContext(nullptr);  // the context's run loop goes with the context
        return Base::terminate();
    });
}

tresult PLUGIN_API ReverbController::notify(IMessage* message) {
    return guarded([&]() -> tresult {
        if (!message || !message->getMessageID() || !message->getAttributes()) return kResultFalse;
        if (dataExchange.onMessage(message)) return kResultOk;
        const char* id = message->getMessageID();
        // Hosts that deliver a message to both sides hand our own edits back: nothing to do.
        if (std::strcmp(id, EditorEditMessage::kId) == 0) return kResultOk;
        if (std::strcmp(id, EditorEditMessage::kTakenId) == 0) {
            takeEditorEditAnswer(*message->getAttributes());
            return kResultOk;
        }
        return Base::notify(message);
    });
}

// The processor took an edit of ours and names where its state lives: show the change now, also
// when no blocks run and no meter block has ever come.
void ReverbController::takeEditorEditAnswer(IAttributeList& attributes) {
    const void* data = nullptr;
    uint32 size = 0;
    int64 serial = 0;
    if (attributes.getBinary(EditorEditMessage::kBlock, data, size) != kResultOk || !data ||
        size != sizeof(MeterBlock) || attributes.getInt(EditorEditMessage::kSerial, serial) != kResultOk)
        return;
    MeterBlock block;
    std::memcpy(&block, data, sizeof(MeterBlock));
    // Only a processor alive now under that registration: never a gone one, nor a new one that
    // happens to live at a gone one's addresses.
    if (!LiveProcessorRegistry::isLive(block, static_cast<uint64>(serial))) return;
    mirrorProcessorState(block.processorState, block.appliedValues);
    tellHostOfShownValues();
}

tresult PLUGIN_API ReverbController::setComponentState(IBStream* state) {
    return guarded([&]() -> tresult {
        StateImage image{};
        if (!readStateStream(state, image)) return kResultFalse;
        // Cleaned as the processor cleans it, so the parameters show what the processor runs.
        cleanStateImage(image, controllerParameterTable);

        setParamNormalized(AB, image[AB]);
        setParamNormalized(Bypass, image[Bypass]);
        const int setOffset = selectsSetB(image[AB]) ? kSetBOffset : 0;
        for (int32 id = kFirstSetSlot; id < kValueSlotCount; ++id) setParamNormalized(id, image[id + setOffset]);
        return kResultOk;
    });
}

tresult PLUGIN_API ReverbController::getState(IBStream* state) {
    return guarded([&]() -> tresult {
        if (!state) return kResultFalse;
        IBStreamer streamer(state, kLittleEndian);
        return streamer.writeInt8(0) ? kResultOk : kResultFalse;
    });
}

tresult PLUGIN_API ReverbController::setState(IBStream* state) {
    return guarded([&]() -> tresult {
        if (!state) return kResultFalse;
        IBStreamer streamer(state, kLittleEndian);
        int8 byteOrder = 0;
        if (!streamer.readInt8(byteOrder)) return kResultFalse;
        if (byteOrder != 0)
            for (TChar& unit : messageText) unit = static_cast<TChar>((unit >> 8 & 0xFF) | (unit << 8 & 0xFF00));
        for (MessageController* messageController : messageControllers) messageController->refreshText();
        return kResultOk;
    });
}

tresult PLUGIN_API ReverbController::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
    // The container's indexed lookup throws past its end: answer out-of-range indices here.
    if (paramIndex < 0 || paramIndex >= parameters.getParameterCount()) return kResultFalse;
    return guarded([&]() -> tresult { return Base::getParameterInfo(paramIndex, info); });
}

tresult PLUGIN_API ReverbController::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                           String128 string) {
    return guarded([&]() -> tresult {
        Parameter* parameter = getParameterObject(id);
        if (!parameter || !string) return kResultFalse;
        // Texts are only made for values a parameter can hold.
        const double value = clampNormalized(valueNormalized, parameter->getInfo().defaultNormalizedValue);
        return Base::getParamStringByValue(id, value, string);
    });
}

tresult PLUGIN_API ReverbController::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
    return guarded([&]() -> tresult {
        if (!string) return kResultFalse;
        return Base::getParamValueByString(id, string, valueNormalized);
    });
}

tresult PLUGIN_API ReverbController::setParamNormalized(ParamID id, ParamValue value) {
    return guarded([&]() -> tresult {
        Parameter* parameter = getParameterObject(id);
        if (!parameter) return kResultFalse;
        parameter->setNormalized(clampNormalized(value, parameter->getInfo().defaultNormalizedValue));
        return kResultOk;
    });
}

IPlugView* PLUGIN_API ReverbController::createView(FIDString name) {
    if (!name || std::strcmp(name, ViewType::kEditor) != 0) return nullptr;
    try {
        auto* editor = new VSTGUI::VST3Editor(this, "view", "editor.uidesc");
        // The window runs on the run loop this instance was given (its frame's, in Ardour).
        editor->setInstanceRunLoop(instanceRunLoop);
        return editor;
    } catch (...) {
        return nullptr;
    }
}

// Hosts may drop edits of parameters they do not take (Ardour), or deliver their last value
// again in every block: such edits go straight to the processor while it is connected.
bool ReverbController::editsGoByMessage(ParamID id) const {
    return EditorEditMessage::travelsByMessage(static_cast<int32>(id)) && getPeer() != nullptr;
}

tresult ReverbController::beginEdit(ParamID id) {
    return editsGoByMessage(id) ? kResultOk : Base::beginEdit(id);
}

tresult ReverbController::performEdit(ParamID id, ParamValue value) {
    if (!editsGoByMessage(id)) return Base::performEdit(id, value);
    // A command acts on its press; the button's release is no second command. Hosts that keep a
    // copy of every value may have re-read the pressed button: they re-read it released.
    if (EditorEditMessage::isCommand(static_cast<int32>(id)) && !(value >= 0.5)) {
        shownValuesChanged = true;
        tellHostOfShownValues();
        return kResultOk;
    }
    // The host shows the controller's value of such a parameter once it re-reads it.
    if (EditorEditMessage::isShownOnly(static_cast<int32>(id))) shownValuesChanged = true;
    if (sendEditorEdit(id, value)) {
        tellHostOfShownValues();
        return kResultOk;
    }
    // Refused (no message from the host, or the processor refused it): the host is the only
    // road left, with a whole gesture, as the editor's own begin and end went nowhere.
    Base::beginEdit(id);
    const tresult result = Base::performEdit(id, value);
    Base::endEdit(id);
    tellHostOfShownValues();
    return result;
}

tresult ReverbController::endEdit(ParamID id) {
    return editsGoByMessage(id) ? kResultOk : Base::endEdit(id);
}

// Hosts that list every parameter keep their own copy of the values; the parameters the host
// is only shown are never sent as edits (a host that re-sends them would undo the editor's next
// edit), so the host is asked to re-read every value instead. What a host sends back after a
// re-read (Ardour: values its single-precision copy cannot hold) equals what plays.
void ReverbController::tellHostOfShownValues() {
    if (!shownValuesChanged) return;
    shownValuesChanged = false;
    if (componentHandler) componentHandler->restartComponent(kParamValuesChanged);
}

bool ReverbController::sendEditorEdit(ParamID id, ParamValue value) {
    IPtr<IMessage> message = owned(allocateMessage());
    if (!message || !message->getAttributes()) return false;
    message->setMessageID(EditorEditMessage::kId);
    message->getAttributes()->setInt(EditorEditMessage::kParamId, static_cast<int64>(id));
    message->getAttributes()->setFloat(EditorEditMessage::kValue, value);
    return sendMessage(message) == kResultOk;
}

VSTGUI::IController* ReverbController::createSubController(VSTGUI::UTF8StringPtr name,
                                                           const VSTGUI::IUIDescription*, VSTGUI::VST3Editor*) {
    if (!name || std::strcmp(name, "MessageController") != 0) return nullptr;
    auto* messageController = new MessageController(this);
    registerMessageController(messageController);
    return messageController;
}

tresult PLUGIN_API ReverbController::getMidiControllerAssignment(int32 busIndex, int16, CtrlNumber controllerNumber,
                                                                 ParamID& id) {
    if (busIndex != 0) return kResultFalse;
    for (const MidiAssignment& assignment : kMidiAssignments) {
        if (assignment.controller == controllerNumber) {
            id = assignment.id;
            return kResultOk;
        }
    }
    return kResultFalse;
}

void PLUGIN_API ReverbController::queueOpened(DataExchangeUserContextID, uint32, TBool&) {}

void PLUGIN_API ReverbController::queueClosed(DataExchangeUserContextID) {}

void PLUGIN_API ReverbController::onDataExchangeBlocksReceived(DataExchangeUserContextID, uint32 numBlocks,
                                                               DataExchangeBlock* blocks, TBool) {
    if (!blocks) return;
    try {
        for (uint32 i = 0; i < numBlocks; ++i) {
            const DataExchangeBlock& block = blocks[i];
            // Only a whole block from a live processor of this process is followed.
            if (block.blockID == InvalidDataExchangeBlockID || !block.data || block.size != sizeof(MeterBlock))
                continue;
            MeterBlock meter;
            std::memcpy(&meter, block.data, sizeof(MeterBlock));
            if (!LiveProcessorRegistry::serialOf(meter)) continue;

            const float elapsed = exchangeRelaxed(*meter.elapsedSeconds, 0.0f);
            stepMeters(meterLevels, {meter.inputLevelL, meter.inputLevelR, meter.outputLevelL, meter.outputLevelR},
                       elapsed);
            for (int m = 0; m < kMeterCount; ++m) setParamNormalized(static_cast<ParamID>(InputL + m), meterLevels[m]);
            if (i == numBlocks - 1) mirrorProcessorState(meter.processorState, meter.appliedValues);
        }
        tellHostOfShownValues();
    } catch (...) {
    }
}

// Reports every slot that the processor changed on its own (presets, commands, undo,
// A/B, freeze, restored state) to the host, and marks it as exchanged.
//
// The processor stores a state entry before the appliedValues entry that records the same
// value as exchanged with the host (release). Reading appliedValues first (acquire) and the
// state entry after it, a value read here is never newer than the entry it is compared with,
// so a change that came from the host is never mistaken for one made inside the processor.
void ReverbController::mirrorProcessorState(float* processorState, float* appliedValues) {
    const float selector = loadAcquire(processorState[AB]);
    const int setOffset = selectsSetB(selector) ? kSetBOffset : 0;

    struct Change {
        int32 id;
        float exchanged;  // the appliedValues entry it was compared with
        float reported;
    };
    Change changes[kValueSlotCount];
    int changeCount = 0;
    for (int32 id = 0; id < kValueSlotCount; ++id) {
        if (isHiddenSlot(id)) continue;
        const float exchanged = loadAcquire(appliedValues[id]);
        const float value = loadRelaxed(processorState[id < kFirstSetSlot ? id : id + setOffset]);
        if (sameValue(value, exchanged)) continue;
        // The host holds values in 0..1: a value beyond (a room past 999) is reported, and
        // recorded as exchanged, as the nearest one the host can hold, and only once.
        const float reported = std::clamp(value, 0.0f, 1.0f);
        if (sameValue(reported, exchanged)) continue;
        changes[changeCount++] = {id, exchanged, reported};
    }
    // The audio thread may have switched sets meanwhile: values read from one set must
    // never be reported as the other's.
    if (selectsSetB(loadAcquire(processorState[AB])) != selectsSetB(selector)) return;

    for (int c = 0; c < changeCount; ++c) {
        const auto [id, exchanged, reported] = changes[c];
        // A value the host sent meanwhile is newer than this report: it stays, unreported.
        if (!replaceIfUnchanged(appliedValues[id], exchanged, reported)) continue;
        setParamNormalized(static_cast<ParamID>(id), reported);
        // Parameters hosts do not take are shown only (see tellHostOfShownValues).
        if (EditorEditMessage::isShownOnly(id))
            shownValuesChanged = true;
        else
            Base::performEdit(static_cast<ParamID>(id), reported);
    }
}

void ReverbController::registerMessageController(MessageController* controller) {
    messageControllers.push_back(controller);
}

void ReverbController::unregisterMessageController(MessageController* controller) {
    const auto it = std::find(messageControllers.begin(), messageControllers.end(), controller);
    if (it != messageControllers.end()) messageControllers.erase(it);
}

void ReverbController::setMessageText(const TChar* text) {
    int i = 0;
    for (; text && text[i] != 0 && i < kMessageTextUnits - 1; ++i) messageText[i] = text[i];
    messageText[i] = 0;
}

tresult PLUGIN_API ReverbController::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    QUERY_INTERFACE(iid, obj, IDataExchangeReceiver::iid, IDataExchangeReceiver)
    QUERY_INTERFACE(iid, obj, IEditController::iid, IEditController)
    QUERY_INTERFACE(iid, obj, IEditController2::iid, IEditController2)
    if (FUnknownPrivate::iidEqual(iid, IPluginBase::iid)) {
        addRef();
        *obj = static_cast<IPluginBase*>(static_cast<ComponentBase*>(this));
        return kResultOk;
    }
    QUERY_INTERFACE(iid, obj, IConnectionPoint::iid, IConnectionPoint)
    return FObject::queryInterface(iid, obj);
}

} // namespace MyCompanyName
