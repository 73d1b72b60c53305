// What hosts send again, and what the editor sends past the host: values a host repeats (the
// echo of a report, a value it delivers in every block) change nothing, so the saved state
// always equals what plays; editor edits that come as a message act once, in the next block, or
// at once while no blocks run, and a message that cannot be taken is refused.
#include "tests/processor/BundleFixture.h"

#include "processor/EditorEditMessage.h"
#include "processor/ParameterIds.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <cmath>
#include <vector>

namespace bundletest {
namespace {

constexpr int kResponseBlocks = 188;  // 1 s at 48 kHz in blocks of 256
constexpr int kResponseWindows = 8;

// Levels in dB of the consecutive windows of the response to one impulse.
std::vector<double> impulseResponseLevels(vst3host::PluginInstance& instance)
{
    std::vector<double> energy(kResponseWindows, 1e-30);
    for (int block = 0; block < kResponseBlocks; ++block) {
        instance.inputs().fill(0.0f);
        if (block == 0)
            instance.inputs().channel(0, 0)[0] = instance.inputs().channel(0, 1)[0] = 1.0f;
        EXPECT_EQ(instance.process(kBlockSize), kResultOk);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < kBlockSize; ++i) {
                const double sample = instance.outputs().channel(0, channel)[i];
                energy[block * kResponseWindows / kResponseBlocks] += sample * sample;
            }
    }
    std::vector<double> levels;
    for (double e : energy)
        levels.push_back(10.0 * std::log10(e));
    return levels;
}

class HostRepeats : public BundleTest
{
protected:
    void runBlocks(int blocks)
    {
        for (int b = 0; b < blocks; ++b)
            ASSERT_EQ(runBlock(), kResultOk);
    }

    // A fresh instance restored from this one's saved state must sound as this one does.
    void expectSavedStateSoundsAsThisOne()
    {
        const StateImage saved = stateImage();
        auto restored = startSecondInstance();
        ASSERT_TRUE(restored);
        const auto bytes = instance->saveState();
        ASSERT_EQ(restored->restoreState(bytes), kResultOk);
        for (int b = 0; b < 40; ++b)  // both past their parameter ramps
            ASSERT_EQ(restored->process(kBlockSize), kResultOk);
        runBlocks(40);
        const auto plays = impulseResponseLevels(*instance);
        const auto savedPlays = impulseResponseLevels(*restored);
        for (int w = 0; w < kResponseWindows; ++w)
            EXPECT_NEAR(plays[w], savedPlays[w], 0.5) << "window " << w << ", saved decay " << saved[DecayTime];
    }

    std::unique_ptr<vst3host::PluginInstance> startSecondInstance()
    {
        std::string error;
        return vst3host::PluginInstance::createProcessingStereo(*module, *host, kSampleRate, kBlockSize, error);
    }
};

// The controller's reports of a restored state come back from the host as echoes; an Undo in
// the same block, before or after them, wins, and the engine plays what the set says.
TEST_F(HostRepeats, AnEchoAroundAnUndoLeavesTheSetAndTheEngineAgreeing)
{
    constexpr double kLongDecay = 0.9;   // the state before
    constexpr double kShortDecay = 0.1;  // the state exchanged last, whose echo comes back
    for (const bool echoFirst : {false, true}) {
        SCOPED_TRACE(echoFirst ? "echo before Undo" : "echo after Undo");
        startInstance();
        send(DecayTime, kLongDecay);
        runBlocks(600);  // more than the three seconds between undo steps
        send(DecayTime, kShortDecay);
        runBlocks(600);
        if (echoFirst)
            instance->inputChanges().add(DecayTime, 0, kShortDecay);
        instance->inputChanges().add(Undo, 0, 1.0);
        if (!echoFirst)
            instance->inputChanges().add(DecayTime, 0, kShortDecay);
        ASSERT_EQ(runBlock(), kResultOk);
        EXPECT_FLOAT_EQ(activeValue(DecayTime), static_cast<float>(kLongDecay)) << "the Undo stands";
        expectSavedStateSoundsAsThisOne();
    }
}

// A host that delivers its last values in every block: A/B, the list values and a knob
// delivered once or in every block give the same state and bit for bit the same sound.
TEST_F(HostRepeats, AValueDeliveredInEveryBlockSoundsAsDeliveredOnce)
{
    struct Case {
        const char* name;
        ParamID id;
        double value;
    };
    const Case cases[] = {{"A/B to B", AB, 1.0},
                          {"A/B stays A", AB, 0.0},
                          {"Load Preset", LoadPreset, 3.0 / 27.0},
                          {"Predelay Notes Menu", PredelayNotesMenu, 8.0 / 32.0},
                          {"Flutter Notes Menu", FlutterNotesMenu, 12.0 / 32.0},
                          {"Decay Time", DecayTime, 0.7}};
    constexpr int kBlocks = 120;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto once = startSecondInstance();
        auto everyBlock = startSecondInstance();
        ASSERT_TRUE(once && everyBlock);
        float seed = 0.0f;
        for (int block = 0; block < kBlocks; ++block) {
            for (auto* which : {once.get(), everyBlock.get()}) {
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < kBlockSize; ++i)  // the same noise into both
                        which->inputs().channel(0, channel)[i] = std::sin(seed + 0.37f * i * (channel + 1)) * 0.3f;
            }
            seed += 1.0f;
            if (block == 0)
                once->inputChanges().add(c.id, 0, c.value);
            everyBlock->inputChanges().add(c.id, 0, c.value);
            ASSERT_EQ(once->process(kBlockSize), kResultOk);
            ASSERT_EQ(everyBlock->process(kBlockSize), kResultOk);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < kBlockSize; ++i)
                    ASSERT_EQ(once->outputs().channel(0, channel)[i], everyBlock->outputs().channel(0, channel)[i])
                        << "block " << block << ", sample " << i;
        }
        EXPECT_EQ(once->saveState().component, everyBlock->saveState().component);
    }
}

// Editor edits as the controller sends them.
class EditorEdits : public BundleTest
{
protected:
    tresult sendEdit(int64 id, double value, const char* messageId = EditorEditMessage::kId)
    {
        auto message = owned(new HostMessage());
        message->setMessageID(messageId);
        message->getAttributes()->setInt(EditorEditMessage::kParamId, id);
        message->getAttributes()->setFloat(EditorEditMessage::kValue, value);
        FUnknownPtr<IConnectionPoint> point(instance->component());
        return point->notify(message);
    }
};

TEST_F(EditorEdits, ActOnceInTheNextBlockInTheOrderMade)
{
    ASSERT_EQ(sendEdit(NextPreset, 1.0), kResultOk);
    ASSERT_EQ(sendEdit(NextPreset, 1.0), kResultOk);
    ASSERT_EQ(sendEdit(AB, 1.0), kResultOk);
    ASSERT_EQ(sendEdit(LoadPreset, 5.0 / 27.0), kResultOk);
    EXPECT_FLOAT_EQ(activeValue(LoadPreset), 0.0f) << "nothing before the block";
    ASSERT_EQ(runBlock(), kResultOk);
    const StateImage image = stateImage();
    EXPECT_FLOAT_EQ(image[LoadPreset], 2.0f / 27.0f) << "set A: two presets on";
    EXPECT_FLOAT_EQ(image[AB], 1.0f);
    EXPECT_FLOAT_EQ(image[LoadPreset + kSetBOffset], 5.0f / 27.0f) << "set B took the menu's preset";
    ASSERT_EQ(runBlock(), kResultOk);
    EXPECT_EQ(stateImage(), image) << "and nothing more in later blocks";
}

TEST_F(EditorEdits, WhileNoBlocksRunTheyActAtOnceAndASaveHasThem)
{
    instance->stopProcessing();
    ASSERT_EQ(sendEdit(NextPreset, 1.0), kResultOk);
    EXPECT_FLOAT_EQ(activeValue(LoadPreset), 1.0f / 27.0f);
    // Waiting when blocks stop: taken then.
    ASSERT_TRUE(instance->startProcessing(kSampleRate, kBlockSize));
    ASSERT_EQ(sendEdit(NextPreset, 1.0), kResultOk);
    instance->stopProcessing();
    EXPECT_FLOAT_EQ(activeValue(LoadPreset), 2.0f / 27.0f);
}

TEST_F(EditorEdits, AFullQueueRefusesAndLosesNothingQueued)
{
    const float room = activeValue(RoomShape);
    int accepted = 0;
    while (sendEdit(NextRoom, 1.0) == kResultOk && accepted < 10000)
        ++accepted;
    EXPECT_EQ(accepted, 256);
    ASSERT_EQ(runBlock(), kResultOk);
    EXPECT_NEAR(activeValue(RoomShape), room + 256.0f / 999.0f, 1e-5f) << "every queued edit acted";
    EXPECT_EQ(sendEdit(NextRoom, 1.0), kResultOk) << "room again after the block";
}

TEST_F(EditorEdits, MalformedOrForeignEditsAreRefused)
{
    const StateImage before = stateImage();
    struct Case {
        const char* name;
        int64 id;
        double value;
    };
    for (const Case& c : {Case{"a value the host takes", DecayTime, 0.5}, Case{"a meter", InputL, 0.5},
                          Case{"past the ids", 1000, 1.0}, Case{"negative id", -1, 1.0},
                          Case{"NaN", LoadPreset, std::nan("")}, Case{"infinite", AB, INFINITY}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sendEdit(c.id, c.value), kResultFalse);
    }
    auto bare = owned(new HostMessage());
    bare->setMessageID(EditorEditMessage::kId);
    FUnknownPtr<IConnectionPoint> point(instance->component());
    EXPECT_EQ(point->notify(bare), kResultFalse) << "no attributes";
    ASSERT_EQ(runBlock(), kResultOk);
    EXPECT_EQ(stateImage(), before);
}

}  // namespace
}  // namespace bundletest
