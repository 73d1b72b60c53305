/*
 * Holds one block's events in a vector reserved to a fixed capacity; addEvent refuses events
 * beyond that capacity instead of growing, getEvent checks the index against the current count,
 * and queryInterface answers only FUnknown and IEventList.
 */
#include "tests/host/EventList.h"
#include "tests/host/InterfaceQuery.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace vst3host {

// A capacity of zero or less becomes 1; for example, EventList(0) still holds one event.
EventList::EventList(int32 eventCapacity) : capacity(static_cast<std::size_t>(eventCapacity > 0 ? eventCapacity : 1)) {
    FUNKNOWN_CTOR
    events.reserve(capacity);
}
EventList::~EventList() { FUNKNOWN_DTOR }

IMPLEMENT_REFCOUNT(EventList)

tresult PLUGIN_API EventList::queryInterface(const TUID queriedIid, void** obj) {
    if (sameIid(queriedIid, FUnknown_iid) || sameIid(queriedIid, IEventList_iid))
        return answerQuery(static_cast<IEventList*>(this), obj);
    return refuseQuery(obj);
}

tresult PLUGIN_API EventList::getEvent(int32 index, Event& e) {
    if (index < 0 || index >= getEventCount())
        return kInvalidArgument;
    e = events[static_cast<std::size_t>(index)];
    return kResultOk;
}

tresult PLUGIN_API EventList::addEvent(Event& e) {
    if (events.size() >= capacity)
        return kResultFalse;
    events.push_back(e);
    return kResultOk;
}

} // namespace vst3host
