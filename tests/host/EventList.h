// Host-side event list for one block (notes and other events for event buses). Storage is
// reserved up front, so adding events between blocks never allocates within the capacity.
#pragma once

#include "pluginterfaces/vst/ivstevents.h"

#include <vector>

namespace vst3host {

class EventList final : public Steinberg::Vst::IEventList {
public:
    explicit EventList(Steinberg::int32 capacity = 512);
    virtual ~EventList();

    Steinberg::int32 PLUGIN_API getEventCount() override { return static_cast<Steinberg::int32>(events.size()); }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override;
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override;

    void clear() { events.clear(); }

    DECLARE_FUNKNOWN_METHODS

private:
    std::vector<Steinberg::Vst::Event> events;
    std::size_t capacity;
};

} // namespace vst3host
