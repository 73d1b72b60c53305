/*
 * Replaces the global new and delete operators, single and array forms, so that each allocation
 * through new adds one to a per-thread count. An AllocationCounter records that count when it is
 * built, and allocations() returns how many came after it on the same thread.
 */
#include "tests/params/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local int64_t allocationCount = 0;

void* countedAllocation(std::size_t size)
{
    ++allocationCount;
    // A zero-byte request asks malloc for one byte, because malloc may return null for a size of
    // zero.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size)
{
    return countedAllocation(size);
}

void* operator new[](std::size_t size)
{
    return countedAllocation(size);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

AllocationCounter::AllocationCounter() : start(allocationCount) {}

int64_t AllocationCounter::allocations() const
{
    return allocationCount - start;
}
