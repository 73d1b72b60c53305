/*
 * Owns the sample memory behind a VST3 AudioBusBuffers array. configure allocates one zeroed
 * vector per channel across all buses, collects their addresses per bus, and then points each
 * bus's channelBuffers32 at its pointer list. These addresses stay valid until the next configure
 * clears the storage. The accessors check the bus and channel range, and fill, allFinite and peak
 * walk every channel of every bus.
 */
#include "tests/host/AudioBuffers.h"

#include <algorithm>
#include <cmath>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace vst3host {

void AudioBuffers::configure(const std::vector<int32>& channelsPerBus, int32 maxSamplesPerChannel) {
    // A negative maximum becomes 0; each channel still gets one spare sample.
    capacity = std::max<int32>(maxSamplesPerChannel, 0);
    storage.clear();
    channelPointers.assign(channelsPerBus.size(), {});
    buses.assign(channelsPerBus.size(), AudioBusBuffers());
    for (std::size_t bus = 0; bus < channelsPerBus.size(); ++bus) {
        const int32 channels = std::max<int32>(channelsPerBus[bus], 0);
        for (int32 c = 0; c < channels; ++c) {
            // One spare sample so that a zero-capacity buffer still has a valid address.
            storage.emplace_back(static_cast<std::size_t>(capacity) + 1, 0.0f);
            channelPointers[bus].push_back(storage.back().data());
        }
    }
    // Bus fields are filled only after every pointer list has stopped growing, so the data()
    // address stored in channelBuffers32 cannot move afterwards.
    for (std::size_t bus = 0; bus < buses.size(); ++bus) {
        buses[bus].numChannels = static_cast<int32>(channelPointers[bus].size());
        buses[bus].silenceFlags = 0;
        // A bus with no channels gets a null pointer array rather than the address of an empty
        // vector.
        buses[bus].channelBuffers32 = channelPointers[bus].empty() ? nullptr : channelPointers[bus].data();
    }
}

int32 AudioBuffers::channelCount(int32 bus) const {
    // A bus out of range reports 0 channels, so channel() returns null for it.
    return bus >= 0 && bus < busCount() ? static_cast<int32>(channelPointers[static_cast<std::size_t>(bus)].size()) : 0;
}

float* AudioBuffers::channel(int32 bus, int32 ch) {
    if (ch < 0 || ch >= channelCount(bus))
        return nullptr;
    return channelPointers[static_cast<std::size_t>(bus)][static_cast<std::size_t>(ch)];
}

const float* AudioBuffers::channel(int32 bus, int32 ch) const {
    return const_cast<AudioBuffers*>(this)->channel(bus, ch);
}

void AudioBuffers::fill(float value) {
    for (auto& samples : storage)
        std::fill(samples.begin(), samples.end(), value);
}

void AudioBuffers::setSilenceFlags(bool silent) {
    for (auto& bus : buses) {
        const int32 n = bus.numChannels;
        // The low n bits mark n silent channels: for n = 2 the mask is 0b11. At 64 or more
        // channels all bits are set, which avoids shifting a 64-bit value by 64.
        bus.silenceFlags = silent ? (n >= 64 ? ~uint64(0) : (uint64(1) << n) - 1) : 0;
    }
}

bool AudioBuffers::allFinite(int32 numSamples) const {
    // The count is clamped to capacity, so a request of 1000 with capacity 512 checks 512 samples
    // and never the spare one.
    const auto n = static_cast<std::size_t>(std::clamp<int32>(numSamples, 0, capacity));
    for (const auto& samples : storage)
        for (std::size_t i = 0; i < n; ++i)
            if (!std::isfinite(samples[i]))
                return false;
    return true;
}

float AudioBuffers::peak(int32 numSamples) const {
    const auto n = static_cast<std::size_t>(std::clamp<int32>(numSamples, 0, capacity));
    float largest = 0.0f;
    for (const auto& samples : storage)
        for (std::size_t i = 0; i < n; ++i)
            largest = std::max(largest, std::fabs(samples[i]));
    return largest;
}

} // namespace vst3host
