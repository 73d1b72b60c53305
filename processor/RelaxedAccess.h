#pragma once
// Single floats that two threads share (the state entries, appliedValues, the elapsed-seconds
// accumulator) are read and written whole, as relaxed atomics: no ordering between entries is
// relied on, only that no access is torn or seen as a data race.

#include <atomic>

namespace Steinberg::Vst {

inline float loadRelaxed(const float& value) noexcept
{
    return std::atomic_ref<float>(const_cast<float&>(value)).load(std::memory_order_relaxed);
}

inline void storeRelaxed(float& target, float value) noexcept
{
    std::atomic_ref<float>(target).store(value, std::memory_order_relaxed);
}

inline void addRelaxed(float& target, float amount) noexcept
{
    std::atomic_ref<float>(target).fetch_add(amount, std::memory_order_relaxed);
}

}  // namespace Steinberg::Vst
