// Runs the reverb engine over generated stereo noise and prints nanoseconds
// per stereo sample, the real-time factor and the worst block against the
// median block, for 16 and 8 lines at 48 and 192 kHz, steady and while room,
// filter and freeze changes run, and for silence after a loud tail.

#include "bench/engine/BenchEngineSetup.h"
#include "engine/ReverbEngine.h"

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int32_t kBlock = 512;

struct Scenario
{
    const char* name;
    bool silentInput;  // silence after a loud tail
    // Called before every block with the block's index.
    std::function<void(ReverbEngine&, int)> perBlock;
};


// CPU time of this thread: on a busy machine wall time would count the time
// other processes take.
double threadMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

struct Result
{
    double nsPerSample;
    double realTime;
    double medianUs;
    double worstUs;
};

Result measure(float rate, int32_t lines, const Scenario& scenario, double seconds)
{
    ReverbEngine engine;
    configureBenchEngine(engine, rate, lines);
    StereoNoiseBlock noise(kBlock);

    // Warm up with a loud tail (one second).
    const int warmBlocks = static_cast<int>(rate / kBlock);
    for (int b = 0; b < warmBlocks; ++b)
    {
        noise.fill(2.0f);
        engine.process(noise.in, noise.out, kBlock);
    }

    const int blocks = static_cast<int>(seconds * static_cast<double>(rate) / kBlock);
    std::vector<double> times;
    times.reserve(static_cast<size_t>(blocks));
    for (int b = 0; b < blocks; ++b)
    {
        noise.fill(scenario.silentInput ? 0.0f : 1.0f);
        if (scenario.perBlock)
            scenario.perBlock(engine, b);
        const double start = threadMicroseconds();
        engine.process(noise.in, noise.out, kBlock);
        times.push_back(threadMicroseconds() - start);
    }
    double total = 0.0;
    for (double t : times)
        total += t;
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    Result r{};
    r.nsPerSample = total * 1000.0 / (static_cast<double>(blocks) * kBlock);
    r.realTime = (static_cast<double>(blocks) * kBlock / static_cast<double>(rate)) / (total * 1e-6);
    r.medianUs = sorted[sorted.size() / 2];
    r.worstUs = sorted.back();
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    // Optional: seconds per case, then one rate (Hz) and one line count to run alone.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    const float onlyRate = argc > 2 ? static_cast<float>(std::atof(argv[2])) : 0.0f;
    const int32_t onlyLines = argc > 3 ? std::atoi(argv[3]) : 0;
    float wetSlot = -1.0f;
    float feedbackSlot = -1.0f;

    const std::vector<Scenario> scenarios = {
        {"steady noise", false, nullptr},
        {"silence after loud tail", true, nullptr},
        {"room change every 100 ms", false,
         [](ReverbEngine& e, int b) {
             // A new room every ~10 blocks keeps a tap crossfade running.
             if (b % 10 == 0)
                 e.setRoomSizeAndWetness(b % 20 == 0 ? 8.0f : 12.0f, 0.15f);
         }},
        {"predelay 0/1500 ms jumps", false,
         [](ReverbEngine& e, int b) {
             // The longest rings grow and shrink: the worst block of a room change.
             if (b % 10 == 0)
                 e.setPredelayTime(b % 20 == 0 ? 1500.0f : 0.0f, b % 20 == 0 ? 1 : 0);
         }},
        {"filter change every block", false,
         [](ReverbEngine& e, int b) { e.setDecayFrequencies(100.0f + static_cast<float>(b % 50), 3000.0f); }},
        {"freeze sustain", false,
         [&](ReverbEngine& e, int b) {
             if (b == 0)
                 e.setFreezeMode(1, &wetSlot, &feedbackSlot);
         }},
        {"freeze add more", false,
         [&](ReverbEngine& e, int b) {
             if (b == 0)
                 e.setFreezeMode(3, &wetSlot, &feedbackSlot);
         }},
    };

    std::printf("engine benchmark: %d-sample blocks, %.1f s per case, stereo, thread CPU time\n", kBlock, seconds);
    std::printf("%-7s %-6s %-26s %10s %10s %12s %10s %10s %8s\n", "rate", "lines", "case",
                "ns/sample", "x realtime", "x rt median", "median us", "worst us", "worst/med");
    for (float rate : {48000.0f, 192000.0f})
    {
        if (onlyRate > 0.0f && rate != onlyRate)
            continue;
        for (int32_t lines : {16, 8})
        {
            if (onlyLines > 0 && lines != onlyLines)
                continue;
            for (const Scenario& scenario : scenarios)
            {
                wetSlot = feedbackSlot = -1.0f;
                const Result r = measure(rate, lines, scenario, seconds);
                const double blockUs = kBlock * 1e6 / static_cast<double>(rate);
                std::printf("%-7.0f %-6d %-26s %10.1f %10.1f %12.1f %10.1f %10.1f %8.2f\n",
                            static_cast<double>(rate), lines, scenario.name, r.nsPerSample,
                            r.realTime, blockUs / r.medianUs, r.medianUs, r.worstUs,
                            r.worstUs / r.medianUs);
            }
        }
    }
    return 0;
}
