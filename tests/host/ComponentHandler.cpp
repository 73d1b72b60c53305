/*
 * Implements the recording handler. Each controller callback appends an EditRecord, and
 * performEdit also feeds three stores: the pending queue, the per-id last values and the host's
 * single-precision copy. takePendingEdits either drains the queue or, when re-sending, rebuilds
 * its result from the last values. keepCopy supplies the controller that reReadValues,
 * restartComponent(kParamValuesChanged) and refreshResentValues read from; until it is given a
 * non-null controller, those reads do nothing.
 */
#include "tests/host/ComponentHandler.h"
#include "tests/host/InterfaceQuery.h"

#include <algorithm>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace vst3host {

RecordingComponentHandler::RecordingComponentHandler() { FUNKNOWN_CTOR }
RecordingComponentHandler::~RecordingComponentHandler() { FUNKNOWN_DTOR }

IMPLEMENT_REFCOUNT(RecordingComponentHandler)

tresult PLUGIN_API RecordingComponentHandler::queryInterface(const TUID queriedIid, void** obj) {
    // FUnknown is answered with the IComponentHandler base. Both interfaces derive from FUnknown,
    // so casting to one named base avoids an ambiguous conversion.
    if (sameIid(queriedIid, FUnknown_iid) || sameIid(queriedIid, IComponentHandler_iid))
        return answerQuery(static_cast<IComponentHandler*>(this), obj);
    if (sameIid(queriedIid, IComponentHandler2_iid))
        return answerQuery(static_cast<IComponentHandler2*>(this), obj);
    return refuseQuery(obj);
}

tresult PLUGIN_API RecordingComponentHandler::beginEdit(ParamID id) {
    // Ignored ids return before anything is stored, so they never appear in records, counts,
    // performedEdits or the pending queue.
    if (isIgnored(id))
        return kResultOk;
    recorded.push_back({EditRecord::Kind::Begin, id});
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::performEdit(ParamID id, ParamValue valueNormalized) {
    if (isIgnored(id))
        return kResultOk;
    recorded.push_back({EditRecord::Kind::Perform, id, valueNormalized});
    // pending is emptied by each take, while lastValues keeps the latest value per id until
    // forgetLastValues.
    pending.push_back({id, valueNormalized});
    lastValues[id] = valueNormalized;
    // Only ids already in the copy follow the edit; performEdit never adds an id to the copy.
    if (auto kept = copy.find(id); kept != copy.end())
        kept->second = static_cast<float>(valueNormalized);
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::endEdit(ParamID id) {
    if (isIgnored(id))
        return kResultOk;
    recorded.push_back({EditRecord::Kind::End, id});
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::restartComponent(int32 flags) {
    // Restart and Dirty records leave id and value at 0 and use flags: the restart flags, or 1 and
    // 0 for the dirty state.
    recorded.push_back({EditRecord::Kind::Restart, 0, 0.0, flags});
    // Only kParamValuesChanged makes the host read its copy again; other restart flags are just
    // recorded.
    if (flags & kParamValuesChanged)
        reReadValues();
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::setDirty(TBool state) {
    recorded.push_back({EditRecord::Kind::Dirty, 0, 0.0, state ? 1 : 0});
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::requestOpenEditor(FIDString) {
    recorded.push_back({EditRecord::Kind::OpenEditor});
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::startGroupEdit() {
    recorded.push_back({EditRecord::Kind::GroupStart});
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::finishGroupEdit() {
    recorded.push_back({EditRecord::Kind::GroupEnd});
    return kResultOk;
}

// Built from the records, not the pending queue, so takes do not affect it but clearRecords does.
std::vector<PendingEdit> RecordingComponentHandler::performedEdits() const {
    std::vector<PendingEdit> edits;
    for (const auto& r : recorded)
        if (r.kind == EditRecord::Kind::Perform)
            edits.push_back({r.id, r.value});
    return edits;
}

std::size_t RecordingComponentHandler::count(EditRecord::Kind kind) const {
    return static_cast<std::size_t>(
        std::count_if(recorded.begin(), recorded.end(), [kind](const EditRecord& r) { return r.kind == kind; }));
}

std::size_t RecordingComponentHandler::count(EditRecord::Kind kind, ParamID id) const {
    return static_cast<std::size_t>(std::count_if(
        recorded.begin(), recorded.end(), [kind, id](const EditRecord& r) { return r.kind == kind && r.id == id; }));
}

std::vector<PendingEdit> RecordingComponentHandler::takePendingEdits() {
    std::vector<PendingEdit> taken;
    // The swap empties pending in one step, so edits that arrive afterwards start the next batch.
    taken.swap(pending);
    // When re-sending, the swapped-out queue is dropped and every id in lastValues is returned in
    // ascending id order. For example, performing 5→0.2, 3→0.7 and then 5→0.4 gives {3, 0.7}, {5,
    // 0.4}.
    if (resending) {
        taken.clear();
        for (const auto& [id, value] : lastValues)
            taken.push_back({id, value});
    }
    return taken;
}

void RecordingComponentHandler::keepCopy(IEditController* controller, const std::map<ParamID, ParamValue>& initialValues,
                                         bool queuesChangedValues) {
    // The controller pointer is stored without taking a reference.
    copySource = controller;
    queuesReRead = queuesChangedValues;
    // Cleared first so that ids from an earlier keepCopy do not linger.
    copy.clear();
    for (const auto& [id, value] : initialValues)
        copy[id] = static_cast<float>(value);
}

std::optional<ParamValue> RecordingComponentHandler::hostValue(ParamID id) const {
    const auto kept = copy.find(id);
    if (kept == copy.end())
        return std::nullopt;
    // The float is widened back to double, so the result carries single-precision rounding: a kept
    // 0.1 comes back as about 0.10000000149.
    return kept->second;
}

std::vector<ParamID> RecordingComponentHandler::keptIds() const {
    std::vector<ParamID> ids;
    for (const auto& entry : copy)
        ids.push_back(entry.first);
    return ids;
}

void RecordingComponentHandler::reReadValues() {
    if (!copySource)
        return;
    // Only ids already in the copy are read, and each one is overwritten even when nothing is
    // queued.
    for (auto& [id, kept] : copy) {
        const ParamValue value = copySource->getParamNormalized(id);
        // Compared as the host compares: its single-precision copy against the value read.
        if (queuesReRead && static_cast<ParamValue>(kept) != value)
            pending.push_back({id, value});
        kept = static_cast<float>(value);
    }
}

void RecordingComponentHandler::refreshResentValues() {
    if (!copySource)
        return;
    // Only ids already being re-sent are refreshed; no id is added.
    for (auto& [id, value] : lastValues)
        value = copySource->getParamNormalized(id);
}

void RecordingComponentHandler::hostSets(ParamID id, ParamValue value) {
    // Only existing entries change. Nothing is recorded or queued here, and new ids are not added
    // to either map.
    if (auto kept = copy.find(id); kept != copy.end())
        kept->second = static_cast<float>(value);
    if (auto resent = lastValues.find(id); resent != lastValues.end())
        resent->second = value;
}

} // namespace vst3host
