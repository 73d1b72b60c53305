// Runs a long stereo signal at 48 kHz in 128-sample blocks through our bundle and through a
// third-party reverb bundle from Debian (ZamVerb, at its defaults), both loaded by the test
// host, and prints the real-time factor, the median and worst block time and the number of
// heap allocations made while processing.
//
// Usage: processor_bench [seconds of audio, default 120] [third-party bundle path]

#include "tests/host/PluginInstance.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Counting allocator: every malloc of the process goes through here (operator new included).
extern "C" {
// The C library's own allocators, which the overrides below forward to so that they do not call
// themselves.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {
// Raised only around each process call, so set-up, timing and result bookkeeping are not counted.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
void countOne()
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

extern "C" {
// Defining these symbols in the executable replaces the library's versions for the whole process;
// frees are not counted, only how many allocations are made.
void* malloc(size_t size)
{
    countOne();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size)
{
    countOne();
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size)
{
    countOne();
    return __libc_realloc(pointer, size);
}
void* aligned_alloc(size_t alignment, size_t size)
{
    countOne();
    return __libc_memalign(alignment, size);
}
// A null result from memalign becomes an error code instead of success.
int posix_memalign(void** result, size_t alignment, size_t size)
{
    countOne();
    *result = __libc_memalign(alignment, size);
    return *result ? 0 : 12;  // ENOMEM
}
}

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr double kSampleRate = 48000.0;
constexpr int32 kBlock = 128;

struct Figures
{
    // Stays false when loading, creating or setting up the instance fails, with error saying why.
    bool ok = false;
    std::string error;
    double realTimeFactor = 0.0;
    double medianMicroseconds = 0.0;
    double worstMicroseconds = 0.0;
    double worstAfterFirstMicroseconds = 0.0;  // the first block sets up the room
    double p999Microseconds = 0.0;             // 99.9th percentile: worst blocks without scheduler noise
    long allocations = 0;
    int blocks = 0;
};

// A stereo programme: decaying noise bursts over a two-tone bed, so the reverb has onsets,
// tails and steady parts; deterministic.
void fillSignal(vst3host::AudioBuffers& inputs, int block)
{
    // The seed depends only on the block index, so both bundles get the same samples on every run.
    uint32_t seed = 0x9E3779B9u * static_cast<uint32_t>(block + 1);
    for (int32 i = 0; i < kBlock; ++i) {
        const double t = (static_cast<double>(block) * kBlock + i) / kSampleRate;
        // The burst envelope restarts at 1 every 0.75 s and falls to exp(-6), about 0.0025, just
        // before the next onset.
        const double burst = std::exp(-8.0 * std::fmod(t, 0.75));
        seed = seed * 1664525u + 1013904223u;
        const double noise = (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * burst;
        const double bed = 0.1 * std::sin(2.0 * M_PI * 220.0 * t) + 0.05 * std::sin(2.0 * M_PI * 331.0 * t);
        // Noise adds at most ±0.25 and the bed at most 0.15, so samples stay within ±0.4; the
        // right channel subtracts the bed so the channels differ.
        inputs.channel(0, 0)[i] = static_cast<float>(0.5 * noise + bed);
        inputs.channel(0, 1)[i] = static_cast<float>(0.5 * noise - bed);
    }
}

Figures run(const std::string& bundle, double seconds)
{
    Figures figures;
    auto host = owned(new vst3host::HostContext());
    auto module = vst3host::BundleModule::load(bundle, figures.error);
    if (!module)
        return figures;
    auto instance = vst3host::PluginInstance::create(*module, *host, figures.error);
    if (!instance)
        return figures;
    if (instance->setBusArrangements({SpeakerArr::kStereo}, {SpeakerArr::kStereo}) != kResultOk ||
        !instance->startProcessing(kSampleRate, kBlock)) {
        figures.error = "could not set up stereo processing";
        return figures;
    }

    const int blocks = static_cast<int>(seconds * kSampleRate / kBlock);
    std::vector<double> times;
    times.reserve(static_cast<size_t>(blocks));
    double total = 0.0;
    for (int b = 0; b < blocks; ++b) {
        fillSignal(instance->inputs(), b);
        const auto start = std::chrono::steady_clock::now();
        // Only allocations made inside process are counted; the clock reads lie outside the
        // window.
        counting.store(true);
        instance->process(kBlock);
        counting.store(false);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        times.push_back(elapsed);
        total += elapsed;
    }
    instance->stopProcessing();

    // Taken before sorting, which loses the block order, so the first block can be left out.
    if (times.size() > 1)
        figures.worstAfterFirstMicroseconds = *std::max_element(times.begin() + 1, times.end()) * 1e6;
    std::sort(times.begin(), times.end());
    figures.ok = true;
    figures.blocks = blocks;
    // Audio seconds over processing seconds: 120 s gives 45000 blocks of 128 samples.
    figures.realTimeFactor = (blocks * static_cast<double>(kBlock) / kSampleRate) / total;
    figures.medianMicroseconds = times[times.size() / 2] * 1e6;
    figures.worstMicroseconds = times.back() * 1e6;
    // With 45000 blocks the index is 45000 × 999 / 1000 = 44955.
    figures.p999Microseconds = times[times.size() * 999 / 1000] * 1e6;
    // Exchange also resets the count, so the second bundle starts from zero.
    figures.allocations = allocations.exchange(0);
    return figures;
}

void print(const char* name, const Figures& f)
{
    if (!f.ok) {
        std::printf("%-18s failed: %s\n", name, f.error.c_str());
        return;
    }
    std::printf("%-18s %10.1f x %12.2f us %12.2f us %12.2f us %12.2f us %8ld\n", name, f.realTimeFactor,
                f.medianMicroseconds, f.p999Microseconds, f.worstMicroseconds, f.worstAfterFirstMicroseconds,
                f.allocations);
}

}  // namespace

int main(int argc, char** argv)
{
    // At least one second, so at 48 kHz there are at least 375 blocks and the sorted times are
    // never empty.
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 120.0;
    const std::string other = argc > 2 ? argv[2] : "/usr/lib/vst3/ZamVerb.vst3";

    std::printf("%.0f s of stereo audio at %.0f Hz in blocks of %d samples (budget %.1f us per block)\n\n",
                seconds, kSampleRate, kBlock, 1e6 * kBlock / kSampleRate);
    std::printf("%-18s %12s %15s %15s %15s %15s %8s\n", "plug-in", "real time", "median block", "99.9% block",
                "worst block", "worst after 1st", "allocs");
    // Our own bundle's path comes from a definition given when building.
    const Figures ours = run(HALLMERE_BUNDLE_PATH, seconds);
    print("Hallmere 2 NUVO", ours);
    const Figures theirs = run(other, seconds);
    print("ZamVerb", theirs);
    // Above 1 means our bundle runs faster than the other.
    if (ours.ok && theirs.ok)
        std::printf("\nratio of real-time factors (ours / ZamVerb): %.2f\n", ours.realTimeFactor / theirs.realTimeFactor);
    return 0;
}
