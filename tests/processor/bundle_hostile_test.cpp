// Hostile input from a host: every case gets a defined answer and never a crash, a hang or a
// NaN in the output or in a later saved state.
#include "tests/processor/BundleFixture.h"

#include "processor/ParameterIds.h"

#include <cmath>
#include <functional>
#include <limits>

namespace bundletest {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Only NaN fails the scan; infinities in the state image pass, and the first NaN ends the loop.
bool stateIsClean(const StateImage& image)
{
    for (float value : image) {
        if (std::isnan(value))
            return false;
    }
    return true;
}

// One hostile normalised value sent to DecayTime, with the stored value expected after it.
struct ValueCase
{
    const char* name;
    double value;
    float stored;  // what the active set holds afterwards; NaN: unchanged
};

class HostileValue : public BundleTest, public ::testing::WithParamInterface<ValueCase>
{};

TEST_P(HostileValue, IsIgnoredOrClamped)
{
    const float before = activeValue(DecayTime);
    send(DecayTime, GetParam().value);
    // A NaN in stored means the send must be ignored, so the expectation falls back to the value
    // read before; for example, the NaN case expects DecayTime still to hold its earlier value.
    const float expected = std::isnan(GetParam().stored) ? before : GetParam().stored;
    EXPECT_EQ(activeValue(DecayTime), expected);
    // Ten blocks let any smoothing toward the new value run before the output and the saved state
    // are checked.
    for (int b = 0; b < 10; ++b)
        runBlock();
    EXPECT_TRUE(instance->outputs().allFinite(kBlockSize));
    EXPECT_TRUE(stateIsClean(stateImage()));
}

// Positive infinity and values above one must clamp to 1, negative infinity and values below zero
// to 0, and NaN must be dropped.
INSTANTIATE_TEST_SUITE_P(Values, HostileValue, ::testing::Values(
    ValueCase{"NaN", kNaN, std::numeric_limits<float>::quiet_NaN()},
    ValueCase{"PlusInfinity", kInf, 1.0f},
    ValueCase{"MinusInfinity", -kInf, 0.0f},
    ValueCase{"AboveOne", 7.5, 1.0f},
    ValueCase{"BelowZero", -0.5, 0.0f}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(BundleTest, HostileValuesForEveryIdKeepTheOutputFinite)
{
    instance->inputs().fill(0.2f);
    // Each pass sends one value to ids 0 to 59 and to 0x80000001, all at sample offset 0; the
    // first block takes them and four more let any ramps advance.
    for (double value : {kNaN, kInf, -kInf, 1e30, -1e30}) {
        for (ParamID id = 0; id < 60; ++id)
            instance->inputChanges().add(id, 0, value);
        instance->inputChanges().add(0x80000001u, 0, value);
        ASSERT_EQ(runBlock(), kResultOk);
        for (int b = 0; b < 4; ++b)
            ASSERT_EQ(runBlock(), kResultOk);
        // Streaming the value names which of the five hostile values produced non-finite output.
        EXPECT_TRUE(instance->outputs().allFinite(kBlockSize)) << value;
    }
    EXPECT_TRUE(stateIsClean(stateImage()));
}

TEST_F(BundleTest, ValuesForIdsTheHostDoesNotKnowAreIgnored)
{
    const StateImage before = stateImage();
    // A value for any of these ids, among them 1000, must leave the state image equal to before,
    // byte for byte.
    for (ParamID id : {2u, 14u, 29u, 30u, 33u, 34u, 46u, 53u, 1000u})
        instance->inputChanges().add(id, 0, 0.5);
    ASSERT_EQ(runBlock(), kResultOk);
    EXPECT_EQ(stateImage(), before);
}

class HostileTempo : public BundleTest, public ::testing::WithParamInterface<double>
{};

TEST_P(HostileTempo, IsIgnored)
{
    // Every sync and note parameter stands at 1.0 while the hostile tempo is set, for twenty
    // blocks.
    send(PredelaySync, 1.0);
    send(PredelayNotes, 1.0);
    send(FlutterSync, 1.0);
    send(FlutterNotes, 1.0);
    instance->setTempo(GetParam());
    instance->inputs().fill(0.3f);
    for (int b = 0; b < 20; ++b)
        ASSERT_EQ(runBlock(), kResultOk);
    EXPECT_TRUE(instance->outputs().allFinite(kBlockSize));
}

INSTANTIATE_TEST_SUITE_P(Tempos, HostileTempo, ::testing::Values(0.0, -120.0, kInf, kNaN, 1e9, 1e-9));

struct BlockCase
{
    const char* name;
    // Turns the well-formed block below into one hostile form just before the call.
    std::function<void(ProcessData&)> spoil;
    tresult expected;
    bool outputSilent;  // every output channel that exists is zero afterwards
};

class HostileBlock : public BundleTest, public ::testing::WithParamInterface<BlockCase>
{};

TEST_P(HostileBlock, GetsADefinedAnswer)
{
    auto& ins = instance->inputs();
    auto& outs = instance->outputs();
    ins.fill(0.5f);
    // Outputs start at 0.75, so a processor that leaves them untouched fails the outputSilent
    // check.
    outs.fill(0.75f);
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = kBlockSize;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = ins.busBuffers();
    data.outputs = outs.busBuffers();
    // Local bus structs and channel pointer arrays take the spoiling, so a case can null or resize
    // them without touching the instance's own buffers, which the closing runBlock still uses.
    AudioBusBuffers inputBus;
    AudioBusBuffers outputBus;
    inputBus.numChannels = outputBus.numChannels = 2;
    float* inputChannels[2] = {ins.channel(0, 0), ins.channel(0, 1)};
    float* outputChannels[2] = {outs.channel(0, 0), outs.channel(0, 1)};
    inputBus.channelBuffers32 = inputChannels;
    outputBus.channelBuffers32 = outputChannels;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    GetParam().spoil(data);

    EXPECT_EQ(instance->processRaw(data), GetParam().expected);
    if (GetParam().outputSilent) {
        for (float* channel : outputChannels) {
            // A channel the case set to null has no samples to check.
            if (channel == nullptr)
                continue;
            for (int32 i = 0; i < kBlockSize; ++i)
                ASSERT_EQ(channel[i], 0.0f) << "sample " << i;
        }
    }
    // The processor goes on working normally afterwards.
    ins.fill(0.1f);
    // runBlock goes through the instance's intact buffers, so this shows that no state broken by
    // the hostile call carries over.
    EXPECT_EQ(runBlock(), kResultOk);
    EXPECT_TRUE(outs.allFinite(kBlockSize));
}

// Only the 64-bit case expects kResultFalse. Silence is demanded where an output channel pointer
// survives but the input is unusable or an output channel is missing; MonoInput is valid input,
// and OutputBusWithoutChannels has nothing to write.
INSTANTIATE_TEST_SUITE_P(Blocks, HostileBlock, ::testing::Values(
    BlockCase{"ZeroSamplesNullBuffers", [](ProcessData& d) { d.numSamples = 0; d.inputs = nullptr; d.outputs = nullptr; }, kResultOk, false},
    BlockCase{"NegativeSamples", [](ProcessData& d) { d.numSamples = -256; }, kResultOk, false},
    BlockCase{"Samples64", [](ProcessData& d) { d.symbolicSampleSize = kSample64; }, kResultFalse, false},
    BlockCase{"NullBusArrays", [](ProcessData& d) { d.inputs = nullptr; d.outputs = nullptr; }, kResultOk, false},
    BlockCase{"NoBuses", [](ProcessData& d) { d.numInputs = 0; d.numOutputs = 0; }, kResultOk, false},
    BlockCase{"InputBusWithoutChannels", [](ProcessData& d) { d.inputs->numChannels = 0; }, kResultOk, true},
    BlockCase{"NullInputChannelArray", [](ProcessData& d) { d.inputs->channelBuffers32 = nullptr; }, kResultOk, true},
    BlockCase{"NullInputChannel", [](ProcessData& d) { d.inputs->channelBuffers32[1] = nullptr; }, kResultOk, true},
    BlockCase{"NullOutputChannel", [](ProcessData& d) { d.outputs->channelBuffers32[0] = nullptr; }, kResultOk, true},
    BlockCase{"OutputBusWithoutChannels", [](ProcessData& d) { d.outputs->numChannels = 0; }, kResultOk, false},
    BlockCase{"AbsurdChannelCount", [](ProcessData& d) { d.inputs->numChannels = 1 << 30; }, kResultOk, true},
    BlockCase{"MonoInput", [](ProcessData& d) { d.inputs->numChannels = 1; }, kResultOk, false}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

class HostileSampleRate : public BundleTest, public ::testing::WithParamInterface<double>
{};

TEST_P(HostileSampleRate, IsRefusedAndChangesNothing)
{
    // Set-up is only taken while inactive, as the last case in this file shows, so processing
    // stops first.
    instance->stopProcessing();
    ProcessSetup setup{kRealtime, kSample32, kBlockSize, GetParam()};
    EXPECT_EQ(processor().setupProcessing(setup), kResultFalse);
    // A valid rate with 64-bit samples is refused too, in line with canProcessSampleSize.
    setup = {kRealtime, kSample64, kBlockSize, kSampleRate};
    EXPECT_EQ(processor().setupProcessing(setup), kResultFalse);
    // After both refusals, activation and twenty blocks must still work on the set-up accepted
    // earlier.
    ASSERT_EQ(component().setActive(true), kResultOk);
    instance->inputs().fill(0.2f);
    for (int b = 0; b < 10; ++b)
        EXPECT_EQ(runBlock(), kResultOk);
    EXPECT_TRUE(instance->outputs().allFinite(kBlockSize));
    EXPECT_EQ(component().setActive(false), kResultOk);
}

// Even a finite positive rate of 10 Hz is in the refused set.
INSTANTIATE_TEST_SUITE_P(Rates, HostileSampleRate, ::testing::Values(0.0, -48000.0, kNaN, kInf, 1e12, 10.0));

TEST_F(BundleTest, SetUpCallsWhileActiveAreRefused)
{
    SpeakerArrangement mono = SpeakerArr::kMono;
    // The fixture's instance is still active here, so both bus and set-up changes are expected to
    // be refused and processing to go on.
    EXPECT_EQ(processor().setBusArrangements(&mono, 1, &mono, 1), kResultFalse);
    ProcessSetup setup{kRealtime, kSample32, kBlockSize, 96000.0};
    EXPECT_EQ(processor().setupProcessing(setup), kResultFalse);
    EXPECT_EQ(runBlock(), kResultOk);
}

}  // namespace
}  // namespace bundletest
