#include "processor/LiveProcessorRegistry.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace LiveProcessorRegistry {
namespace {

bool same(const Addresses& a, const Addresses& b) {
    return a.elapsedSeconds == b.elapsedSeconds && a.appliedValues == b.appliedValues &&
           a.processorState == b.processorState;
}

// Processors and controllers live on the host's main thread; the lock only guards
// hosts that create instances from several threads. The audio thread never comes here.
std::mutex& registryLock() {
    static std::mutex lock;
    return lock;
}

std::vector<Addresses>& registry() {
    static std::vector<Addresses> entries;
    return entries;
}

} // namespace

void add(const Addresses& addresses) {
    std::lock_guard guard(registryLock());
    registry().push_back(addresses);
}

void remove(const Addresses& addresses) {
    std::lock_guard guard(registryLock());
    auto& entries = registry();
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const Addresses& e) { return same(e, addresses); });
    if (it != entries.end()) entries.erase(it);
}

bool contains(const MeterBlock& block) {
    const Addresses wanted{block.elapsedSeconds, block.appliedValues, block.processorState};
    std::lock_guard guard(registryLock());
    const auto& entries = registry();
    return std::any_of(entries.begin(), entries.end(), [&](const Addresses& e) { return same(e, wanted); });
}

} // namespace LiveProcessorRegistry
