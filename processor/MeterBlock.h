#pragma once
// The 40-byte block the processor publishes to the controller through the data exchange.
// Processor and controller share one address space: the block carries addresses of values the
// controller reads (and, for the accumulator and appliedValues, writes) as relaxed atomics.

#include <cstddef>

namespace Steinberg::Vst {

struct MeterBlock
{
    float* elapsedSeconds;   // seconds of audio since the controller last zeroed it
    float inputLevelL;       // left input peak, or the smallest over the channels
    float inputLevelR;       // right input peak, or the largest
    float outputLevelL;
    float outputLevelR;
    float* appliedValues;    // 33 values last exchanged with the host
    float* processorState;   // the 64-entry state image
};

static_assert(sizeof(MeterBlock) == 40);
static_assert(offsetof(MeterBlock, elapsedSeconds) == 0);
static_assert(offsetof(MeterBlock, inputLevelL) == 8);
static_assert(offsetof(MeterBlock, outputLevelR) == 20);
static_assert(offsetof(MeterBlock, appliedValues) == 24);
static_assert(offsetof(MeterBlock, processorState) == 32);

}  // namespace Steinberg::Vst
