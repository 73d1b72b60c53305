// The host's component handler: records every edit and restart request of the controller,
// keeps the performed values so the host can hand them to the processor as a DAW does, and
// keeps the host's own copy of the parameter values, as a DAW's generic editor shows them.
#pragma once

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace vst3host {

struct EditRecord {
    enum class Kind { Begin, Perform, End, Restart, Dirty, OpenEditor, GroupStart, GroupEnd };
    Kind kind;
    Steinberg::Vst::ParamID id = 0;          // Begin, Perform, End
    Steinberg::Vst::ParamValue value = 0.0;  // Perform
    Steinberg::int32 flags = 0;              // Restart: the restart flags; Dirty: the state
};

struct PendingEdit {
    Steinberg::Vst::ParamID id;
    Steinberg::Vst::ParamValue value;
};

class RecordingComponentHandler final : public Steinberg::Vst::IComponentHandler,
                                        public Steinberg::Vst::IComponentHandler2 {
public:
    RecordingComponentHandler();
    virtual ~RecordingComponentHandler();

    // IComponentHandler
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;
    // IComponentHandler2
    Steinberg::tresult PLUGIN_API setDirty(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API requestOpenEditor(Steinberg::FIDString name) override;
    Steinberg::tresult PLUGIN_API startGroupEdit() override;
    Steinberg::tresult PLUGIN_API finishGroupEdit() override;

    const std::vector<EditRecord>& records() const { return recorded; }
    // Performed values in order of arrival (the edits only).
    std::vector<PendingEdit> performedEdits() const;
    // Number of records of one kind (for one parameter, or any when id is omitted).
    std::size_t count(EditRecord::Kind kind) const;
    std::size_t count(EditRecord::Kind kind, Steinberg::Vst::ParamID id) const;
    void clearRecords() { recorded.clear(); }

    // Values performed since the last take, for the processor's next block (last one per id wins
    // in the queue order; all points are kept). A handler that re-sends gives the last value of
    // every id performed so far instead, in id order, at every take.
    std::vector<PendingEdit> takePendingEdits();

    // A host that keeps only some parameters: edits of these ids answer kResultOk and are
    // neither recorded nor delivered (Ardour keeps only automatable and read-only ones).
    void ignoreEditsOf(std::set<Steinberg::Vst::ParamID> ids) { ignored = std::move(ids); }
    // A host that delivers its last value of every performed id again in every block, until it
    // stores the editor's settings (forgetLastValues).
    void resendLastValues(bool resend) { resending = resend; }
    void forgetLastValues() { lastValues.clear(); }

    // The host's own copy of some parameters' values, starting at `initialValues` (id to value).
    // It follows each performed edit of a kept id and is read again from `controller` on
    // restartComponent(kParamValuesChanged) and at reReadValues. Both kinds of DAW keep the copy
    // in single precision. A host that `queuesChangedValues` (Ardour's shadow data) hands each
    // re-read value that differs from its copy to the processor's next block; the others (JUCE)
    // send nothing. The controller is not held: keepCopy(nullptr, {}, false) lets go of it
    // before the controller ends.
    void keepCopy(Steinberg::Vst::IEditController* controller,
                  const std::map<Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue>& initialValues,
                  bool queuesChangedValues);
    // The host's copy of one id's value; none for an id the host does not keep.
    std::optional<Steinberg::Vst::ParamValue> hostValue(Steinberg::Vst::ParamID id) const;
    std::vector<Steinberg::Vst::ParamID> keptIds() const;
    // The host reads every kept value from the controller again (as after a restore).
    void reReadValues();
    // A re-sending host after a restore: its last value of each id it re-sends becomes the
    // controller's value.
    void refreshResentValues();
    // The host sets a value itself (automation, its generic editor): its copy and any value it
    // re-sends of that id take it. Delivering it is the caller's (PluginInstance::hostSets).
    void hostSets(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value);

    DECLARE_FUNKNOWN_METHODS

private:
    bool isIgnored(Steinberg::Vst::ParamID id) const { return ignored.count(id) != 0; }

    std::vector<EditRecord> recorded;
    std::vector<PendingEdit> pending;
    std::set<Steinberg::Vst::ParamID> ignored;
    bool resending = false;
    std::map<Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue> lastValues;
    Steinberg::Vst::IEditController* copySource = nullptr;
    std::map<Steinberg::Vst::ParamID, float> copy;
    bool queuesReRead = false;
};

} // namespace vst3host
