#pragma once
// The 40-byte block the processor publishes to the controller about 60 times a second.
// Processor and controller share one address space: the block carries addresses.
#include <cstddef>

struct MeterBlock {
    float* elapsedSeconds;  // engine accumulator; the controller reads it and writes 0
    float inputLevelL;      // left for two channels, otherwise the minimum over the channels
    float inputLevelR;      // right, otherwise the maximum
    float outputLevelL;
    float outputLevelR;
    float* appliedValues;   // 33 floats
    float* processorState;  // 64 floats
};

static_assert(sizeof(MeterBlock) == 40, "hosts and the controller rely on the 40-byte layout");
static_assert(offsetof(MeterBlock, inputLevelL) == 8 && offsetof(MeterBlock, appliedValues) == 24 &&
              offsetof(MeterBlock, processorState) == 32);

inline constexpr int kAppliedValueCount = 33;
inline constexpr int kProcessorStateCount = 64;
