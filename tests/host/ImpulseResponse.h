// What an instance plays, in a form two instances can be compared by: the level of each part of
// its response to one impulse into every input channel.
#pragma once

#include "tests/host/PluginInstance.h"

#include <vector>

namespace vst3host {

// Runs `blocks` blocks of `blockSize` samples, the first with a unit impulse at sample 0 of every
// input channel, and gives the level in dB of the output in each of `windows` equal parts.
std::vector<double> impulseResponseLevels(PluginInstance& instance, int blocks, Steinberg::int32 blockSize,
                                          int windows);

} // namespace vst3host
