// Runs one path of the decay filter bank for a given number of samples, so that
// an instruction counter (callgrind) can weigh each path on its own:
//   decay_filter_paths PATH [FRAMES] [RATE] [LINES] [baseline]
// PATH: none, low, high, lowhigh, crossfade, bypassfade, silence, hostile
// (both sections with an occasional NaN, infinity or out-of-range value).
// "baseline" runs the routines built without AVX2.
// Prints a hash of every output value's bits, which also shows whether two
// builds compute the same thing.

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "engine/DecayFilterBank.h"

namespace
{
constexpr int32_t kChannels = 2;
constexpr int32_t kDefaultLines = 16;

struct PathSetup
{
    const char* name;
    float loRate;
    float hiRate;
};

constexpr PathSetup kPaths[] = {
    {"none", 1.0f, 1.0f},          {"low", 0.5f, 1.0f},       {"high", 1.0f, 0.3f},
    {"lowhigh", 0.5f, 0.3f},       {"crossfade", 0.5f, 0.3f}, {"bypassfade", 0.5f, 0.3f},
    {"silence", 0.5f, 0.3f},       {"hostile", 0.5f, 0.3f},
};

// Kept out of line so that callgrind can total the bank's per-sample cost
// (with the cost of these two calls themselves).
[[gnu::noinline]] void tickBank(DecayFilterBank& bank)
{
    bank.tick();
}

[[gnu::noinline]] void filterChannel(DecayFilterBank& bank, float* lines, int32_t channel)
{
    bank.process(lines, channel);
}

float hostileValue(long n, float x)
{
    if (n % 997 == 0)
        return std::numeric_limits<float>::quiet_NaN();
    if (n % 1999 == 0)
        return -std::numeric_limits<float>::infinity();
    if (n % 2999 == 0)
        return 3e38f;
    return x;
}
} // namespace

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "lowhigh";
    const long frames = argc > 2 ? std::atol(argv[2]) : 48000;
    const float rate = argc > 3 ? static_cast<float>(std::atof(argv[3])) : 48000.0f;
    const int32_t lineCount = argc > 4 ? std::atoi(argv[4]) : kDefaultLines;
    const bool baseline = argc > 5 && std::strcmp(argv[5], "baseline") == 0;
    const PathSetup* setup = nullptr;
    for (const PathSetup& p : kPaths)
        if (std::strcmp(p.name, path) == 0)
            setup = &p;
    if (setup == nullptr || frames <= 0 || lineCount < 1 || lineCount > DecayFilterBank::kMaxLines)
    {
        std::fprintf(stderr, "usage: decay_filter_paths none|low|high|lowhigh|crossfade|bypassfade|silence|hostile "
                             "[frames] [rate] [lines] [baseline]\n");
        return 2;
    }
    const bool crossfading = std::strcmp(path, "crossfade") == 0;
    const bool bypassFading = std::strcmp(path, "bypassfade") == 0;
    const bool silent = std::strcmp(path, "silence") == 0;
    const bool hostile = std::strcmp(path, "hostile") == 0;

    DecayFilterBank bank(baseline ? DecayFilterBank::Vectors::Baseline : DecayFilterBank::Vectors::Widest);
    bank.setSampleRate(rate);
    bank.setNumChannels(kChannels);
    bank.setNumLines(lineCount);
    bank.setFrequencies(100.0f, 3000.0f);
    bank.setRates(setup->loRate, setup->hiRate);
    bank.setSpreadMode(0);
    bank.setFeedbackGain(-0.95f);
    bank.setBypassFadeOutCoefficient(0.9995f);
    bank.reset();

    std::mt19937 random(3);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> noise(1 << 12);
    for (float& v : noise)
        v = uniform(random);

    std::vector<float> lines(static_cast<size_t>(lineCount));
    uint64_t hash = 14695981039346656037ull; // FNV-1a over the output bits
    constexpr uint64_t kHashPrime = 1099511628211ull;
    for (long n = 0; n < frames; ++n)
    {
        if (crossfading && !bank.crossfadeRunning())
            bank.setRates(0.5f, n % 2 == 0 ? 0.3f : 0.31f);
        if (bypassFading && !bank.bypassFadeInProgress())
            bank.setFreezeBypass(bank.bypassLevel() >= 1.0f);
        tickBank(bank);
        // The silent run starts after a short loud tail.
        float x = silent && n >= frames / 8 ? 0.0f : noise[static_cast<size_t>(n) & (noise.size() - 1)];
        if (hostile)
            x = hostileValue(n, x);
        for (int32_t c = 0; c < kChannels; ++c)
        {
            for (int32_t j = 0; j < lineCount; ++j)
                lines[static_cast<size_t>(j)] = x * (1.0f - 0.01f * static_cast<float>(j + c));
            filterChannel(bank, lines.data(), c);
            for (float v : lines)
                hash = (hash ^ std::bit_cast<uint32_t>(v)) * kHashPrime;
        }
    }
    std::printf("%s %ld frames: output hash %016llx\n", path, frames, static_cast<unsigned long long>(hash));
    return 0;
}
