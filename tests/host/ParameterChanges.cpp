/*
 * Implements host-side parameter changes as a fixed pool of value queues built in the constructor.
 * addParameterData hands out the next unused queue and resets it to the new id. clear only rewinds
 * the used count, so the queues are reused between blocks. Each queue keeps its points sorted by
 * sample offset, holds at most one point per offset, and refuses new offsets beyond its capacity.
 * add and lastValue are host conveniences built on these calls.
 */
#include "tests/host/ParameterChanges.h"
#include "tests/host/InterfaceQuery.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace vst3host {

ParameterValueQueue::ParameterValueQueue(int32 pointCapacity)
    : capacity(static_cast<std::size_t>(pointCapacity > 0 ? pointCapacity : 1)) {
    FUNKNOWN_CTOR
    points.reserve(capacity);
}
ParameterValueQueue::~ParameterValueQueue() { FUNKNOWN_DTOR }

IMPLEMENT_REFCOUNT(ParameterValueQueue)

tresult PLUGIN_API ParameterValueQueue::queryInterface(const TUID queriedIid, void** obj) {
    if (sameIid(queriedIid, FUnknown_iid) || sameIid(queriedIid, IParamValueQueue_iid))
        return answerQuery(static_cast<IParamValueQueue*>(this), obj);
    return refuseQuery(obj);
}

int32 PLUGIN_API ParameterValueQueue::getPointCount() { return static_cast<int32>(points.size()); }

tresult PLUGIN_API ParameterValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
    if (index < 0 || index >= getPointCount())
        return kResultFalse;
    sampleOffset = points[static_cast<std::size_t>(index)].offset;
    value = points[static_cast<std::size_t>(index)].value;
    return kResultOk;
}

tresult PLUGIN_API ParameterValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
    // Points stay ordered by offset; a point at an offset already present replaces it.
    std::size_t at = 0;
    // Linear scan to the first point whose offset is not below the new one. For example, with
    // points at 0 and 32, adding 10 stops at index 1 and is inserted between them.
    while (at < points.size() && points[at].offset < sampleOffset)
        ++at;
    // Replacing a point needs no room, so a full queue still accepts a value at an offset it
    // already holds.
    if (at < points.size() && points[at].offset == sampleOffset) {
        points[at].value = value;
        index = static_cast<int32>(at);
        return kResultOk;
    }
    // With capacity 2 and points at offsets 0 and 1, a point at offset 2 is refused here and
    // `index` is left unchanged.
    if (points.size() >= capacity)
        return kResultFalse;
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(at), {sampleOffset, value});
    index = static_cast<int32>(at);
    return kResultOk;
}

void ParameterValueQueue::reset(ParamID newId) {
    id = newId;
    // vector::clear keeps the reserved storage, so a reused queue starts empty without
    // reallocating.
    points.clear();
}

ParameterChanges::ParameterChanges(int32 queueCapacity, int32 pointCapacity) {
    FUNKNOWN_CTOR
    for (int32 i = 0; i < queueCapacity; ++i)
        queues.push_back(new ParameterValueQueue(pointCapacity));
}

ParameterChanges::~ParameterChanges() {
    // Each queue was created with one reference by new; releasing it here is that reference's only
    // owner.
    for (auto* queue : queues)
        queue->release();
    FUNKNOWN_DTOR
}

IMPLEMENT_REFCOUNT(ParameterChanges)

tresult PLUGIN_API ParameterChanges::queryInterface(const TUID queriedIid, void** obj) {
    if (sameIid(queriedIid, FUnknown_iid) || sameIid(queriedIid, IParameterChanges_iid))
        return answerQuery(static_cast<IParameterChanges*>(this), obj);
    return refuseQuery(obj);
}

IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index) {
    if (index < 0 || index >= used)
        return nullptr;
    return queues[static_cast<std::size_t>(index)];
}

IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const ParamID& id, int32& index) {
    // An id that already has a queue gets that same queue back, so one parameter never occupies
    // two queues in a block.
    for (int32 i = 0; i < used; ++i) {
        if (queues[static_cast<std::size_t>(i)]->getParameterId() == id) {
            index = i;
            return queues[static_cast<std::size_t>(i)];
        }
    }
    // When the pool is used up, the result is null and `index` is left unchanged.
    if (used >= static_cast<int32>(queues.size()))
        return nullptr;
    index = used;
    auto* queue = queues[static_cast<std::size_t>(used++)];
    queue->reset(id);
    return queue;
}

bool ParameterChanges::add(ParamID id, int32 sampleOffset, ParamValue value) {
    int32 index = 0;
    IParamValueQueue* queue = addParameterData(id, index);
    int32 pointIndex = 0;
    // False both when no queue is left and when the queue refuses the point.
    return queue && queue->addPoint(sampleOffset, value, pointIndex) == kResultOk;
}

// Gives the value at the highest offset, not the value added last. Returns false when the id has
// no queue or its queue is empty.
bool ParameterChanges::lastValue(ParamID id, ParamValue& value) {
    for (int32 i = 0; i < used; ++i) {
        auto* queue = queues[static_cast<std::size_t>(i)];
        int32 offset = 0;
        if (queue->getParameterId() == id && queue->getPointCount() > 0)
            return queue->getPoint(queue->getPointCount() - 1, offset, value) == kResultOk;
    }
    return false;
}

} // namespace vst3host
