#include "processor/StateImageExchange.h"

#include <thread>

namespace Steinberg::Vst {

namespace {
constexpr int kReadAttempts = 100000;
}

StateImageExchange::StateImageExchange() noexcept
{
    for (float& value : values)
        value = 0.0f;
}

void StateImageExchange::publish(const StateImage& image) noexcept
{
    // Release stores keep the odd count ahead of every entry, so a reader that sees a new
    // entry also sees that a publication started.
    const uint32_t start = sequence.load(std::memory_order_relaxed);
    sequence.store(start + 1, std::memory_order_relaxed);
    for (int entry = 0; entry < kStateEntries; ++entry)
        std::atomic_ref<float>(values[entry]).store(image[entry], std::memory_order_release);
    sequence.store(start + 2, std::memory_order_release);
}

bool StateImageExchange::tryRead(StateImage& image, uint32_t* publication) const noexcept
{
    const uint32_t before = sequence.load(std::memory_order_acquire);
    if (before & 1u)
        return false;
    // Acquire loads keep the second look at the count behind every entry.
    for (int entry = 0; entry < kStateEntries; ++entry)
        image[entry] = std::atomic_ref<float>(values[entry]).load(std::memory_order_acquire);
    if (sequence.load(std::memory_order_relaxed) != before)
        return false;
    if (publication != nullptr)
        *publication = before / 2;
    return true;
}

bool StateImageExchange::read(StateImage& image) const noexcept
{
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        if (tryRead(image))
            return true;
        std::this_thread::yield();
    }
    return false;
}

uint32_t StateImageExchange::publications() const noexcept
{
    return sequence.load(std::memory_order_acquire) / 2;
}

}  // namespace Steinberg::Vst
