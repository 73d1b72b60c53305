// Tempo-synced flutter heard in the output: with every loop at one quarter
// note the echoes of an impulse repeat at that spacing.

#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Correlation of the output's energy envelope with itself at a lag.
double envelopeCorrelation(const std::vector<float>& x, size_t lag, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i + lag < x.size(); ++i)
        sum += static_cast<double>(x[i] * x[i]) * static_cast<double>(x[i + lag] * x[i + lag]);
    return sum;
}

struct FlutterCase
{
    float bpm;
    float noteIndex;  // 16: a quarter note
    double expectedMs;
};

class SyncedFlutter : public ::testing::TestWithParam<FlutterCase> {};

TEST_P(SyncedFlutter, EchoesRepeatAtTheNoteLength)
{
    const FlutterCase& tc = GetParam();
    auto engine = makeEngine();
    engine->setTempo(tc.bpm);
    engine->setDecayTime(8.0f);
    engine->setDecayRates(1.0f, 1.0f);
    engine->setDryWet(1.0f);
    engine->setFlutterSync(1);
    engine->setFlutterNote(tc.noteIndex);
    engine->setFlutterPersist(1.0f);  // every loop at the flutter period
    engine->reset();

    Buffers input(2, 48000 * 3);
    input.data[0][0] = 1.0f;
    input.data[1][0] = 1.0f;
    const Buffers out = run(*engine, input, 2, 512);

    const size_t period = static_cast<size_t>(tc.expectedMs * 48.0 + 0.5);
    const std::vector<float>& left = out.data[0];
    const double atPeriod = envelopeCorrelation(left, period, 0);
    EXPECT_GT(atPeriod, 3.0 * envelopeCorrelation(left, period / 2, 0)) << tc.bpm;
    EXPECT_GT(atPeriod, 3.0 * envelopeCorrelation(left, period * 3 / 2, 0)) << tc.bpm;
}

INSTANTIATE_TEST_SUITE_P(Tempos, SyncedFlutter,
                         ::testing::Values(FlutterCase{120.0f, 16.0f, 500.0},
                                           FlutterCase{90.0f, 16.0f, 666.6667},
                                           FlutterCase{150.0f, 8.0f, 200.0}),
                         [](const ::testing::TestParamInfo<FlutterCase>& param) {
                             return "Bpm" + std::to_string(static_cast<int>(param.param.bpm)) +
                                    "Note" + std::to_string(static_cast<int>(param.param.noteIndex));
                         });

}  // namespace
