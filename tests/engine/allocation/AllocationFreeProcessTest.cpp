// Counts every heap allocation while the engine processes blocks through
// parameter, room, line-count and channel-count changes: there must be none.

#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Both counters are global atomics, so allocations from any thread are seen; relaxed ordering is
// enough because the count is only read after the blocks have run.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

// Every replaced operator new funnels through here. It counts only while a CountAllocations is
// alive, and asks malloc for at least one byte because malloc(0) may return null, which would be
// taken for failure. It throws bad_alloc on real failure, as the standard operator new does.
void* allocate(std::size_t size)
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
}  // namespace

// Replacing the global operator new routes every plain new in the test binary, including those
// inside the standard library and the engine, through the counter.
void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
// The nothrow form turns the bad_alloc from allocate into a null return.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
// The nothrow array form forwards to the nothrow scalar form, so it is counted once.
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
// Memory always comes from malloc, so every delete form, sized or not, must hand it back with
// free; the size argument is ignored.
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// Scoped window: construction zeroes the count and starts counting, destruction stops it. Objects
// built before it, such as the engine and buffers, are therefore not counted.
class CountAllocations
{
public:
    CountAllocations()
    {
        allocations = 0;
        counting = true;
    }
    ~CountAllocations() { counting = false; }
    long count() const { return allocations.load(); }
};

// Runs 24 rounds of the 21 steps below, 504 blocks of 512 samples at 96 kHz, each block after a
// change, and expects not a single allocation.
TEST(AllocationFreeProcess, NoHeapAllocationWhateverTheParametersDo)
{
    EngineSetup setup;
    setup.sampleRate = 96000.0f;
    auto engine = makeEngine(setup);
    Buffers input = noise(4, 512, 3);
    Buffers output(4, 512);
    float wetRef = -1.0f;
    float feedbackRef = -1.0f;

    // Each step changes something, then a block runs.
    using Step = void (*)(ReverbEngine&, int, float*, float*);
    // Captureless lambdas convert to the plain function pointer Step. Only the freeze-mode step
    // uses the two float pointers, which point at wetRef and feedbackRef.
    const Step steps[] = {
        [](ReverbEngine& e, int i, float*, float*) { e.setRoomSizeAndWetness(1.5f + i, 0.1f * (i % 10)); },
        [](ReverbEngine& e, int i, float*, float*) { e.setDecayTime(0.2f + i); },
        [](ReverbEngine& e, int i, float*, float*) { e.setRoomShape(i * 37, i * 37); },
        [](ReverbEngine& e, int i, float*, float*) { e.setDryWet(0.03f * i); },
        [](ReverbEngine& e, int i, float*, float*) { e.setPredelayTime(40.0f * i, 1); },
        [](ReverbEngine& e, int i, float*, float*) { e.setFlutterTime(50.0f + 60.0f * i, 1); },
        [](ReverbEngine& e, int i, float*, float*) { e.setFlutterPersist(0.04f * i); },
        [](ReverbEngine& e, int i, float*, float*) { e.setPredelaySync(i % 2); e.setPredelayNote(static_cast<float>(i)); },
        [](ReverbEngine& e, int i, float*, float*) { e.setFlutterSync(i % 2); e.setFlutterNote(static_cast<float>(i)); },
        [](ReverbEngine& e, int i, float*, float*) { e.setTempo(40.0f + 17.0f * i); },
        [](ReverbEngine& e, int i, float*, float*) { e.setStereoSpread(0.07f * i, 2.0f - 0.07f * i); },
        [](ReverbEngine& e, int i, float*, float*) { e.setDecayFrequencies(20.0f + 700.0f * i, 20000.0f - 600.0f * i); },
        [](ReverbEngine& e, int i, float*, float*) { e.setDecayRates(0.03f * i, 1.0f - 0.03f * i); },
        [](ReverbEngine& e, int i, float*, float*) { e.setHiLoMode(i % 2); },
        [](ReverbEngine& e, int i, float*, float*) { e.setOutputGain(-40.0f + 3.0f * i); },
        [](ReverbEngine& e, int i, float*, float*) { e.setLineCount(i % 2 ? 8 : 16); },
        [](ReverbEngine& e, int i, float*, float*) { e.setNumOutputs(1 + i % 4); },
        [](ReverbEngine& e, int i, float*, float*) { e.setNumInputs(1 + i % 3); },
        [](ReverbEngine& e, int i, float* w, float* f) { e.setFreezeMode(i % 4, w, f); },
        [](ReverbEngine& e, int i, float*, float*) { e.setFreezeOptions(i % 3 == 0, i % 2, i % 3, i % 5); },
        [](ReverbEngine& e, int i, float*, float*) { e.setBypass(i % 2); },
    };

    CountAllocations counter;
    for (int i = 0; i < 24; ++i)
    {
        for (const Step& step : steps)
        {
            step(*engine, i, &wetRef, &feedbackRef);
            engine->process(input.in(), output.out(), 512);
        }
    }
    EXPECT_EQ(counter.count(), 0);
}

// Sets the input and output counts inside the counting window, just before the first block, so the
// engine must already hold room for two channels. The last check shows the second output channel
// really carries signal.
TEST(AllocationFreeProcess, StereoArrivingInsideTheFirstBlockIsReadyWithoutAllocation)
{
    // A host that never sets the bus arrangement: the counts come with a block.
    ReverbEngine engine;
    engine.setSampleRate(44100.0f);
    applyDefaultParameters(engine, 16);
    engine.reset();
    Buffers input = noise(2, 4096, 8);
    Buffers output(2, 4096);

    CountAllocations counter;
    engine.setNumInputs(2);
    engine.setNumOutputs(2);
    engine.process(input.in(), output.out(), 4096);
    EXPECT_EQ(counter.count(), 0);
    EXPECT_EQ(engine.activeOutputCount(), 2);
    EXPECT_GT(rms(output.data[1], 2048, 4096), 0.01);
}

}  // namespace
