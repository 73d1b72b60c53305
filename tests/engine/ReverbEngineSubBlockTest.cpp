// The reverb path runs in sub-blocks: the rings are accessed once per
// sub-block, the rest per sample. Against the same engine held to one sample
// per sub-block, the output must be the same: bit for bit while no tap-set
// crossfade runs, and within rounding while one does (three or more writes
// meeting in one ring slot are then added in another order).

#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>

namespace {

// Parameter changes made before the given block.
using Script = std::function<void(ReverbEngine&, int block)>;

struct SubBlockCase
{
    const char* name;
    EngineSetup setup;
    Script script;
    float tolerance;  // 0: bit-identical
};

void PrintTo(const SubBlockCase& c, std::ostream* os)
{
    *os << c.name;
}

// Uneven block sizes, so sub-blocks end at block ends as well.
constexpr int32_t kBlockSizes[] = {512, 37, 1, 300, 2048, 64, 65, 128};
constexpr int kBlocks = 80;

Buffers runScript(const SubBlockCase& param, int32_t subBlock)
{
    auto engine = makeEngine(param.setup);
    engine->limitSubBlock(subBlock);
    int32_t frames = 0;
    for (int b = 0; b < kBlocks; ++b)
        frames += kBlockSizes[b % 8];
    const Buffers input = noise(param.setup.inputs, frames, 11);
    Buffers output(param.setup.outputs, frames);
    std::vector<const float*> in(static_cast<size_t>(param.setup.inputs));
    std::vector<float*> out(static_cast<size_t>(param.setup.outputs));
    int32_t start = 0;
    for (int b = 0; b < kBlocks; ++b)
    {
        const int32_t n = kBlockSizes[b % 8];
        if (param.script)
            param.script(*engine, b);
        for (size_t c = 0; c < in.size(); ++c)
            in[c] = input.data[c].data() + start;
        for (size_t c = 0; c < out.size(); ++c)
            out[c] = output.data[c].data() + start;
        engine->process(in.data(), out.data(), n);
        start += n;
    }
    return output;
}

class SubBlocks : public ::testing::TestWithParam<SubBlockCase> {};

TEST_P(SubBlocks, MatchThePerSampleOrder)
{
    const SubBlockCase& param = GetParam();
    const Buffers reference = runScript(param, 1);
    const Buffers output = runScript(param, ReverbEngine::kMaxSubBlock);
    float largest = 0.0f;
    for (size_t c = 0; c < reference.data.size(); ++c)
    {
        for (size_t i = 0; i < reference.data[c].size(); ++i)
        {
            const float expected = reference.data[c][i];
            if (param.tolerance == 0.0f)
                ASSERT_EQ(output.data[c][i], expected) << "channel " << c << ", sample " << i;
            else
                ASSERT_NEAR(output.data[c][i], expected, param.tolerance)
                    << "channel " << c << ", sample " << i;
            largest = std::max(largest, std::fabs(expected));
        }
    }
    EXPECT_GT(largest, 0.05f);  // the comparison saw the reverb at work
}

EngineSetup setupOf(float rate, int32_t inputs, int32_t outputs, int32_t lines)
{
    EngineSetup setup;
    setup.sampleRate = rate;
    setup.inputs = inputs;
    setup.outputs = outputs;
    setup.lines = lines;
    return setup;
}

float wetRef = -1.0f;
float feedbackRef = -1.0f;

// Loops of a few samples at 8 kHz in the smallest room: sub-blocks shrink to fit.
void smallRoom(ReverbEngine& e, int b)
{
    if (b != 0)
        return;
    e.room().setSizeAndWetness(1.4142135f, 0.15f);
    e.reset();  // in force at once: no crossfade
    ASSERT_LT(e.network().longestSpan(), ReverbEngine::kMaxSubBlock);
}

void freezeModes(ReverbEngine& e, int b)
{
    constexpr int kModes[] = {1, 3, 2, 0};
    if (b % 15 == 5)
        e.setFreezeMode(kModes[(b / 15) % 4], &wetRef, &feedbackRef);
}

void bypassToggles(ReverbEngine& e, int b)
{
    if (b % 20 == 2)
        e.setBypass((b / 20) % 2 == 0 ? 1 : 0);
}

void roomChanges(ReverbEngine& e, int b)
{
    if (b % 9 == 3)
        e.setRoomSizeAndWetness(b % 18 == 3 ? 3.0f : 14.0f, 0.2f);
    if (b % 13 == 6)
        e.setRoomShape(b, b + 7);
}

void predelayJumps(ReverbEngine& e, int b)
{
    if (b % 7 == 1)
        e.setPredelayTime(b % 14 == 1 ? 1500.0f : 0.0f, b % 14 == 1 ? 1 : 0);
}

// A new rate (new rings going up, the same rings going down) and a new line count
// (emptied rings) put the room in force at once: nothing fades, so nothing rounds.
void newRates(ReverbEngine& e, int b)
{
    if (b % 20 == 10)
        e.setSampleRate(b % 40 == 10 ? 96000.0f : 48000.0f);
}

void newLineCounts(ReverbEngine& e, int b)
{
    if (b % 20 == 10)
        e.setLineCount(b % 40 == 10 ? 8 : 16);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, SubBlocks,
    ::testing::Values(
        SubBlockCase{"Steady16Lines", setupOf(48000.0f, 2, 2, 16), nullptr, 0.0f},
        SubBlockCase{"Steady8LinesMonoIn", setupOf(44100.0f, 1, 2, 8), nullptr, 0.0f},
        SubBlockCase{"ThreeChannels", setupOf(48000.0f, 3, 3, 16), nullptr, 0.0f},
        SubBlockCase{"ShortLoops", setupOf(8000.0f, 2, 2, 16), smallRoom, 0.0f},
        SubBlockCase{"FreezeModes", setupOf(48000.0f, 2, 2, 16), freezeModes, 0.0f},
        SubBlockCase{"BypassToggles", setupOf(48000.0f, 2, 2, 16), bypassToggles, 0.0f},
        SubBlockCase{"RoomCrossfades", setupOf(48000.0f, 2, 2, 16), roomChanges, 1e-5f},
        SubBlockCase{"PredelayJumps", setupOf(96000.0f, 2, 2, 8), predelayJumps, 1e-5f},
        SubBlockCase{"NewRates", setupOf(48000.0f, 2, 2, 16), newRates, 0.0f},
        SubBlockCase{"NewLineCounts", setupOf(48000.0f, 2, 2, 16), newLineCounts, 0.0f}),
    [](const ::testing::TestParamInfo<SubBlockCase>& testInfo) { return testInfo.param.name; });

}  // namespace
