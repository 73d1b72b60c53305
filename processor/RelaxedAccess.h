#pragma once
// Single floats that two threads share (the state entries, appliedValues, the elapsed-seconds
// accumulator) are read and written whole, as atomics. Most accesses are relaxed; the few that
// order a value against another (a state entry published before the appliedValues entry it is
// compared with) say so with release and acquire.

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

/** Reads the value and puts another in its place in one step: nothing added in between is lost. */
inline float exchangeRelaxed(float& target, float replacement) noexcept
{
    return std::atomic_ref<float>(target).exchange(replacement, std::memory_order_relaxed);
}

/** Makes every earlier write of this thread visible to a reader that acquires this value. */
inline void storeRelease(float& target, float value) noexcept
{
    std::atomic_ref<float>(target).store(value, std::memory_order_release);
}

/** Sees at least the writes that came before the release store of the value read. */
inline float loadAcquire(const float& value) noexcept
{
    return std::atomic_ref<float>(const_cast<float&>(value)).load(std::memory_order_acquire);
}

/** Replaces the value only while it still holds `expected` (bit for bit); true when it did. */
inline bool replaceIfUnchanged(float& target, float expected, float replacement) noexcept
{
    return std::atomic_ref<float>(target).compare_exchange_strong(expected, replacement, std::memory_order_acq_rel,
                                                                   std::memory_order_acquire);
}

}  // namespace Steinberg::Vst
