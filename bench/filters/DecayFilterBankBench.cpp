// Cost of the decay filter bank per sample: each path, a crossfade, the freeze
// bypass fade, silence after a loud tail (which must cost what noise costs), and
// both sections with the routines for processors without AVX2.
// Prints figures; never fails.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "engine/DecayFilterBank.h"

namespace
{
constexpr int32_t kChannels = 2;
constexpr int32_t kLines = 16;
constexpr int kSeconds = 1;
constexpr int kRepeats = 5;

struct Scenario
{
    const char* name;
    float loRate;
    float hiRate;
    std::function<void(DecayFilterBank&, int64_t)> duringRun; // called once per sample before tick
    DecayFilterBank::Vectors vectors = DecayFilterBank::Vectors::Widest;
};

void setUp(DecayFilterBank& bank, float sampleRate, float loRate, float hiRate)
{
    bank.setSampleRate(sampleRate);
    bank.setNumChannels(kChannels);
    bank.setNumLines(kLines);
    bank.setFrequencies(100.0f, 150.0f);
    bank.setRates(loRate, hiRate);
    bank.setSpreadMode(0);
    bank.setFeedbackGain(-0.95f);
    bank.setBypassFadeOutCoefficient(0.9995f);
    bank.reset();
}

// Seconds to filter `frames` samples; input from `source`.
double timeRun(DecayFilterBank& bank, int64_t frames, const std::function<float(int64_t)>& source,
               const std::function<void(DecayFilterBank&, int64_t)>& duringRun)
{
    std::vector<float> lines(static_cast<size_t>(kLines));
    std::vector<float> input(4096);
    double sink = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (int64_t n = 0; n < frames; ++n)
    {
        if (duringRun)
            duringRun(bank, n);
        bank.tick();
        const float x = source(n);
        for (int32_t c = 0; c < kChannels; ++c)
        {
            for (int32_t j = 0; j < kLines; ++j)
                lines[static_cast<size_t>(j)] = x * (1.0f - 0.01f * static_cast<float>(j + c));
            bank.process(lines.data(), c);
            sink += static_cast<double>(lines[0]);
        }
    }
    const auto stop = std::chrono::steady_clock::now();
    if (sink == 12345.678)
        std::printf(" ");
    return std::chrono::duration<double>(stop - start).count();
}

void report(const char* name, float sampleRate, int64_t frames, double seconds)
{
    const double nsPerLine = seconds * 1e9 / static_cast<double>(frames * kChannels * kLines);
    const double realTime = static_cast<double>(frames) / static_cast<double>(sampleRate) / seconds;
    std::printf("%-34s %7.0f Hz  %6.2f ns per line-sample  %8.0f x real time\n", name,
                static_cast<double>(sampleRate), nsPerLine, realTime);
}
} // namespace

int main()
{
    std::printf("decay filter bank, %d channels x %d lines\n", kChannels, kLines);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> noise(1 << 16);
    for (float& v : noise)
        v = uniform(random);
    auto noiseSource = [&](int64_t n) { return noise[static_cast<size_t>(n) & (noise.size() - 1)]; };

    const std::vector<Scenario> scenarios = {
        {"both sections off", 1.0f, 1.0f, nullptr},
        {"high section", 1.0f, 0.3f, nullptr},
        {"low and high sections", 0.5f, 0.3f, nullptr},
        {"low and high, crossfading always", 0.5f, 0.3f,
         [](DecayFilterBank& b, int64_t n) {
             if (!b.crossfadeRunning())
                 b.setRates(0.5f, n % 2 == 0 ? 0.3f : 0.31f);
         }},
        {"low and high, freeze bypass fading", 0.5f, 0.3f,
         [](DecayFilterBank& b, int64_t) {
             if (!b.bypassFadeInProgress())
                 b.setFreezeBypass(b.bypassLevel() >= 1.0f);
         }},
        {"low and high, baseline vectors", 0.5f, 0.3f, nullptr, DecayFilterBank::Vectors::Baseline},
    };

    for (float sampleRate : {48000.0f, 192000.0f})
    {
        const auto frames = static_cast<int64_t>(sampleRate) * kSeconds;
        for (const Scenario& s : scenarios)
        {
            // Best of a few runs: the figure least disturbed by other work on the machine.
            double best = 1e9;
            for (int repeat = 0; repeat < kRepeats; ++repeat)
            {
                DecayFilterBank bank(s.vectors);
                setUp(bank, sampleRate, s.loRate, s.hiRate);
                best = std::min(best, timeRun(bank, frames, noiseSource, s.duringRun));
            }
            report(s.name, sampleRate, frames, best);
        }

        // A loud tail into a long silence, against the same length of noise.
        DecayFilterBank bank;
        setUp(bank, sampleRate, 0.5f, 0.3f);
        timeRun(bank, frames / 4, noiseSource, nullptr);
        // Long enough for an unguarded state to become subnormal, then timed like the others.
        timeRun(bank, frames * 30, [](int64_t) { return 0.0f; }, nullptr);
        double best = 1e9;
        for (int repeat = 0; repeat < kRepeats; ++repeat)
            best = std::min(best, timeRun(bank, frames, [](int64_t) { return 0.0f; }, nullptr));
        report("low and high, silence after a tail", sampleRate, frames, best);
    }
    // A setting change designs a whole coefficient set on the audio thread.
    DecayFilterBank bank;
    setUp(bank, 48000.0f, 0.5f, 0.3f);
    constexpr int kDesigns = 2000;
    double best = 1e9;
    for (int repeat = 0; repeat < kRepeats; ++repeat)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int d = 0; d < kDesigns; ++d)
        {
            bank.setRates(0.5f, d % 2 == 0 ? 0.31f : 0.3f);
            bank.reset(); // ends the crossfade so the next change designs at once
        }
        const auto stop = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(stop - start).count() / (2.0 * kDesigns));
    }
    std::printf("design of one set (both sections, %d lines): %.2f us\n", kLines, best * 1e6);
    return 0;
}
