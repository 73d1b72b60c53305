// Sample storage for every audio bus of one direction, and the AudioBusBuffers array that
// ProcessData points at. Input and output storage never alias.
#pragma once

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <vector>

namespace vst3host {

class AudioBuffers {
public:
    // One entry per bus: its channel count. Every channel holds `maxSamples` floats, zeroed.
    void configure(const std::vector<Steinberg::int32>& channelsPerBus, Steinberg::int32 maxSamples);

    Steinberg::int32 busCount() const { return static_cast<Steinberg::int32>(buses.size()); }
    Steinberg::int32 channelCount(Steinberg::int32 bus) const;
    Steinberg::int32 maxSamples() const { return capacity; }
    float* channel(Steinberg::int32 bus, Steinberg::int32 channel);
    const float* channel(Steinberg::int32 bus, Steinberg::int32 channel) const;

    // The array handed to the plug-in (null when there is no bus).
    Steinberg::Vst::AudioBusBuffers* busBuffers() { return buses.empty() ? nullptr : buses.data(); }

    void fill(float value);
    // Sets every silence flag (all channels silent) or clears them; they stay until changed.
    void setSilenceFlags(bool silent);
    // True when every sample of every channel within `numSamples` is finite.
    bool allFinite(Steinberg::int32 numSamples) const;
    // Largest absolute sample within `numSamples` over all channels.
    float peak(Steinberg::int32 numSamples) const;

private:
    std::vector<std::vector<float>> storage;          // one vector per channel, all buses in order
    std::vector<std::vector<float*>> channelPointers; // per bus
    std::vector<Steinberg::Vst::AudioBusBuffers> buses;
    Steinberg::int32 capacity = 0;
};

} // namespace vst3host
