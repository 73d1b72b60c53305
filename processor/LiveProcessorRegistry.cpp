/*
 * Keeps a process-wide list of the address triples that live processors register, each paired with
 * a serial from a counter that only grows. add appends under the lock and returns the new serial.
 * remove drops the first matching triple. serialOf matches a meter block's three pointers against
 * the list, and isLive also checks the serial.
 */
#include "processor/LiveProcessorRegistry.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace LiveProcessorRegistry {
namespace {

struct Entry {
    Addresses addresses;
    uint64_t serial;
};

// Entries match by pointer identity, all three pointers at once; the floats they point to are
// never read.
bool same(const Addresses& a, const Addresses& b) {
    return a.elapsedSeconds == b.elapsedSeconds && a.appliedValues == b.appliedValues &&
           a.processorState == b.processorState;
}

Addresses addressesOf(const MeterBlock& block) {
    return {block.elapsedSeconds, block.appliedValues, block.processorState};
}

// Processors and controllers live on the host's main thread; the lock only guards
// hosts that create instances from several threads. The audio thread never comes here.
std::mutex& registryLock() {
    static std::mutex lock;
    return lock;
}

std::vector<Entry>& registry() {
    static std::vector<Entry> entries;
    return entries;
}

// add increments this before using it, so the first serial is 1 and every later registration gets
// a larger one.
uint64_t lastSerial = 0;  // guarded by registryLock

} // namespace

uint64_t add(const Addresses& addresses) {
    std::lock_guard guard(registryLock());
    registry().push_back({addresses, ++lastSerial});
    return lastSerial;
}

void remove(const Addresses& addresses) {
    std::lock_guard guard(registryLock());
    auto& entries = registry();
    const auto it =
        std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return same(e.addresses, addresses); });
    if (it != entries.end()) entries.erase(it);
}

std::optional<uint64_t> serialOf(const MeterBlock& block) {
    const Addresses wanted = addressesOf(block);
    std::lock_guard guard(registryLock());
    const auto& entries = registry();
    const auto it =
        std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return same(e.addresses, wanted); });
    if (it == entries.end()) return std::nullopt;
    return it->serial;
}

bool isLive(const MeterBlock& block, uint64_t serial) {
    const std::optional<uint64_t> live = serialOf(block);
    return live && *live == serial;
}

} // namespace LiveProcessorRegistry
