#pragma once
// The addresses that live processors of this process publish in their meter blocks.
// The controller follows a block's pointers only when they belong to a registered
// processor, so a forged or stale block is never dereferenced. Main thread only.
#include "processor/MeterBlock.h"

namespace LiveProcessorRegistry {

struct Addresses {
    float* elapsedSeconds;
    float* appliedValues;
    float* processorState;
};

void add(const Addresses& addresses);
void remove(const Addresses& addresses);
bool contains(const MeterBlock& block);

} // namespace LiveProcessorRegistry
