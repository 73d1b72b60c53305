// Runs the engine over stereo noise in 512-sample blocks for callgrind: the
// blocks after the warm-up go through one out-of-line call (measuredBlock), so
// a callgrind run that collects only inside it counts the engine's
// instructions per stereo sample (see count_instructions.sh).
//
// Usage: engine_instruction_run CASE [RATE] [LINES] [WARM_SECONDS] [SECONDS]
//   CASE: steady, rooms (a new room every 10 blocks) or predelay (0/1500 ms
//   jumps every 10 blocks). The warm-up should outlast the longest delay
//   (3 s) so that the rings have been swept once.

#include "bench/engine/BenchEngineSetup.h"
#include "engine/ReverbEngine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kBlock = 512;

__attribute__((noinline)) void measuredBlock(ReverbEngine& engine, const float* const* in,
                                             float* const* out)
{
    engine.process(in, out, kBlock);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s steady|rooms|predelay [rate] [lines] [warm s] [s]\n", argv[0]);
        return 2;
    }
    const char* scenario = argv[1];
    const float rate = argc > 2 ? static_cast<float>(std::atof(argv[2])) : 48000.0f;
    const int32_t lines = argc > 3 ? std::atoi(argv[3]) : 16;
    const double warmSeconds = argc > 4 ? std::atof(argv[4]) : 4.0;
    const double seconds = argc > 5 ? std::atof(argv[5]) : 1.0;
    const bool rooms = std::strcmp(scenario, "rooms") == 0;
    const bool predelay = std::strcmp(scenario, "predelay") == 0;

    ReverbEngine engine;
    configureBenchEngine(engine, rate, lines);

    StereoNoiseBlock noise(kBlock);
    const int warmBlocks = static_cast<int>(warmSeconds * static_cast<double>(rate) / kBlock);
    const int blocks = static_cast<int>(seconds * static_cast<double>(rate) / kBlock);
    double checksum = 0.0;
    for (int b = 0; b < warmBlocks + blocks; ++b)
    {
        noise.fill(1.0f);
        if (rooms && b % 10 == 0)
            engine.setRoomSizeAndWetness(b % 20 == 0 ? 8.0f : 12.0f, 0.15f);
        if (predelay && b % 10 == 0)
            engine.setPredelayTime(b % 20 == 0 ? 1500.0f : 0.0f, b % 20 == 0 ? 1 : 0);
        if (b < warmBlocks)
            engine.process(noise.in, noise.out, kBlock);
        else
            measuredBlock(engine, noise.in, noise.out);
        checksum += static_cast<double>(noise.outL[0]);
    }
    // The sample count for the per-sample figure, and a checksum that keeps
    // the work from being optimised away.
    std::printf("%d %.9g\n", blocks * kBlock, checksum);
    return 0;
}
