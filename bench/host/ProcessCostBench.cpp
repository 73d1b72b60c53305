// Prints what processing costs a bundle through the test host: time per block and the share
// of real time, for a few block sizes at 48 kHz stereo.
// Usage: host_process_bench [bundle folder] [seconds of audio per block size]
#include "tests/host/PluginInstance.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace vst3host;

namespace {
// The one rate used both to start processing and to turn block counts into seconds of audio.
constexpr double kSampleRate = 48000.0;
constexpr const char* kDefaultBundle = "/usr/lib/vst3/ZamVerb.vst3";
} // namespace

int main(int argc, char** argv) {
    // The first argument is the bundle folder and the second the seconds of audio per block size;
    // either may be left out.
    const std::string bundle = argc > 1 ? argv[1] : kDefaultBundle;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 5.0;
    std::string error;
    auto module = BundleModule::load(bundle, error);
    if (!module) {
        std::fprintf(stderr, "cannot load %s: %s\n", bundle.c_str(), error.c_str());
        return 1;
    }
    // One host context serves every instance created in the loop below.
    IPtr<HostContext> host = owned(new HostContext());
    std::printf("%s, %.0f Hz stereo, %.1f s of noise per block size\n", bundle.c_str(), kSampleRate, seconds);
    std::printf("%8s %14s %14s %10s\n", "block", "us/block", "ns/sample", "% realtime");
    for (int32 block : {32, 64, 128, 256, 512, 1024}) {
        // Each block size gets a fresh instance, so earlier sizes leave no state in later runs.
        auto instance = PluginInstance::create(*module, *host, error);
        if (!instance) {
            std::fprintf(stderr, "cannot create an instance: %s\n", error.c_str());
            return 1;
        }
        instance->setBusArrangements({SpeakerArr::kStereo}, {SpeakerArr::kStereo});
        // Stereo in and out must be arranged before processing starts with the block size under
        // test.
        if (!instance->startProcessing(kSampleRate, block)) {
            std::fprintf(stderr, "processing did not start\n");
            return 1;
        }
        // The input is filled once with linear congruential noise, then reused unchanged by every
        // timed block: the top 24 bits over 2^24 give [0, 1), shifted to [-0.5, 0.5).
        uint32 noise = 1;
        for (int32 c = 0; c < instance->inputs().channelCount(0); ++c)
            for (int32 i = 0; i < block; ++i) {
                noise = noise * 1664525u + 1013904223u;
                instance->inputs().channel(0, c)[i] = static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
            }
        // Truncated: 5 s at 512 samples is 240000 / 512 = 468.75, so 468 blocks run.
        const auto blocks = static_cast<long>(seconds * kSampleRate / block);
        const auto start = std::chrono::steady_clock::now();
        for (long b = 0; b < blocks; ++b)
            instance->process(block);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Built from the truncated block count, so it matches the audio actually processed: 468 ×
        // 512 / 48000 = 4.992 s.
        const double audioSeconds = static_cast<double>(blocks) * block / kSampleRate;
        // Percent of real time is processing time over audio time; below 100 means faster than
        // real time.
        std::printf("%8d %14.2f %14.2f %10.3f\n", block, elapsed / static_cast<double>(blocks) * 1e6,
                    elapsed / (static_cast<double>(blocks) * block) * 1e9, elapsed / audioSeconds * 100.0);
    }
    return 0;
}
