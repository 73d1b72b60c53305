#pragma once

// Counts the heap allocations made on this thread while an instance lives, for
// tests of code that must not allocate (the audio thread's work).

#include <cstdint>

class AllocationCounter
{
public:
    AllocationCounter();
    int64_t allocations() const;

private:
    int64_t start;
};
