#pragma once
// The addresses that live processors of this process publish in their meter blocks.
// The controller follows a block's pointers only when they belong to a registered
// processor, so a forged or stale block is never dereferenced. Each registration has a
// serial of its own: a controller that keeps a processor checks the serial too, so a new
// processor that happens to reuse a gone one's addresses is never taken for it.
#include "processor/MeterBlock.h"

#include <cstdint>
#include <optional>

namespace LiveProcessorRegistry {

struct Addresses {
    float* elapsedSeconds;
    float* appliedValues;
    float* processorState;
};

/** Registers a processor's addresses; gives the registration's serial (never 0). */
uint64_t add(const Addresses& addresses);
void remove(const Addresses& addresses);
/** The serial of the live processor that publishes these addresses, if there is one. */
std::optional<uint64_t> serialOf(const MeterBlock& block);
/** Whether the block's addresses belong to the live processor registered with this serial. */
bool isLive(const MeterBlock& block, uint64_t serial);

} // namespace LiveProcessorRegistry
