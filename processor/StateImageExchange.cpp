#include "processor/StateImageExchange.h"

#include "processor/RelaxedAccess.h"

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
    const uint32_t start = sequence.load(std::memory_order_relaxed);
    sequence.store(start + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (int entry = 0; entry < kStateEntries; ++entry)
        storeRelaxed(values[entry], image[entry]);
    sequence.store(start + 2, std::memory_order_release);
}

bool StateImageExchange::tryRead(StateImage& image) const noexcept
{
    const uint32_t before = sequence.load(std::memory_order_acquire);
    if (before & 1u)
        return false;
    for (int entry = 0; entry < kStateEntries; ++entry)
        image[entry] = loadRelaxed(values[entry]);
    std::atomic_thread_fence(std::memory_order_acquire);
    return sequence.load(std::memory_order_relaxed) == before;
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
