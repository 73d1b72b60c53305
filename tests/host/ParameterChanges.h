// Host-side parameter-change queues for one block. Storage is reserved up front, so filling
// and reading them between blocks never allocates once the capacity is set.
#pragma once

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <vector>

namespace vst3host {

class ParameterValueQueue final : public Steinberg::Vst::IParamValueQueue {
public:
    explicit ParameterValueQueue(Steinberg::int32 pointCapacity);
    virtual ~ParameterValueQueue();

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override;
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& value) override;
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override;

    void reset(Steinberg::Vst::ParamID newId);

    DECLARE_FUNKNOWN_METHODS

private:
    struct Point {
        Steinberg::int32 offset;
        Steinberg::Vst::ParamValue value;
    };
    Steinberg::Vst::ParamID id = 0;
    std::vector<Point> points;
    std::size_t capacity;
};

class ParameterChanges final : public Steinberg::Vst::IParameterChanges {
public:
    explicit ParameterChanges(Steinberg::int32 queueCapacity = 128, Steinberg::int32 pointCapacity = 1024);
    virtual ~ParameterChanges();

    Steinberg::int32 PLUGIN_API getParameterCount() override { return used; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override;

    // Adds one point for `id` (creating its queue); false when the capacity is exhausted.
    bool add(Steinberg::Vst::ParamID id, Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value);
    // Last value delivered for `id`, if any queue holds one.
    bool lastValue(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue& value);
    void clear() { used = 0; }

    DECLARE_FUNKNOWN_METHODS

private:
    std::vector<ParameterValueQueue*> queues; // owned, one reference each
    Steinberg::int32 used = 0;
};

} // namespace vst3host
