// What hosts send again, and what the editor sends past the host: values a host repeats (the
// echo of a report, a value it delivers in every block) change nothing, so the saved state
// always equals what plays; editor edits that come as a message act once, at once, whether blocks
// run or not, and a message that cannot be taken is refused.
#include "tests/processor/BundleFixture.h"

#include "processor/EditorEditMessage.h"
#include "processor/ParameterIds.h"
#include "tests/host/ImpulseResponse.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <cmath>
#include <vector>

namespace bundletest {
namespace {

constexpr int kResponseBlocks = 188;  // 1 s at 48 kHz in blocks of 256
constexpr int kResponseWindows = 8;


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
        const auto plays = vst3host::impulseResponseLevels(*instance, kResponseBlocks, kBlockSize, kResponseWindows);
        const auto savedPlays = vst3host::impulseResponseLevels(*restored, kResponseBlocks, kBlockSize, kResponseWindows);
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

// A host's message whose attribute list is missing altogether.
class MessageWithoutAttributes final : public IMessage
{
public:
    explicit MessageWithoutAttributes(const char* messageId) : id(messageId) {}
    virtual ~MessageWithoutAttributes() = default;
    FIDString PLUGIN_API getMessageID() override { return id; }
    void PLUGIN_API setMessageID(FIDString messageId) override { id = messageId; }
    IAttributeList* PLUGIN_API getAttributes() override { return nullptr; }
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    FIDString id;
};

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

TEST_F(EditorEdits, ActOnceAtOnceInTheOrderMade)
{
    ASSERT_EQ(sendEdit(NextPreset, 1.0), kResultOk);
    ASSERT_EQ(sendEdit(NextPreset, 1.0), kResultOk);
    ASSERT_EQ(sendEdit(AB, 1.0), kResultOk);
    ASSERT_EQ(sendEdit(LoadPreset, 5.0 / 27.0), kResultOk);
    const StateImage image = stateImage();
    EXPECT_FLOAT_EQ(image[LoadPreset], 2.0f / 27.0f) << "set A: two presets on";
    EXPECT_FLOAT_EQ(image[AB], 1.0f);
    EXPECT_FLOAT_EQ(image[LoadPreset + kSetBOffset], 5.0f / 27.0f) << "set B took the menu's preset";
    ASSERT_EQ(runBlock(), kResultOk);
    ASSERT_EQ(runBlock(), kResultOk);
    EXPECT_EQ(stateImage(), image) << "and nothing more in later blocks";
}

TEST_F(EditorEdits, WhileNoBlocksRunTheyActAtOnceAndASaveHasThem)
{
    instance->stopProcessing();
    ASSERT_EQ(sendEdit(NextPreset, 1.0), kResultOk);
    EXPECT_FLOAT_EQ(activeValue(LoadPreset), 1.0f / 27.0f);
    // Active, but the host runs no blocks (Ardour's inactive track).
    ASSERT_TRUE(instance->startProcessing(kSampleRate, kBlockSize));
    ASSERT_EQ(sendEdit(NextPreset, 1.0), kResultOk);
    EXPECT_FLOAT_EQ(activeValue(LoadPreset), 2.0f / 27.0f);
    auto reopened = instance->saveState();
    instance->stopProcessing();
    EXPECT_FLOAT_EQ(activeValue(LoadPreset), 2.0f / 27.0f);
    startInstance();
    ASSERT_EQ(instance->restoreState(reopened), kResultOk);
    EXPECT_FLOAT_EQ(activeValue(LoadPreset), 2.0f / 27.0f) << "a reopened project keeps it";
}

// However many edits come between two blocks, each acts, and the engine plays the outcome.
TEST_F(EditorEdits, ManyEditsBetweenTwoBlocksAllAct)
{
    const float room = activeValue(RoomShape);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(sendEdit(NextRoom, 1.0), kResultOk);
    EXPECT_NEAR(activeValue(RoomShape), room + 300.0f / 999.0f, 1e-5f);
    ASSERT_EQ(runBlock(), kResultOk);
    EXPECT_NEAR(activeValue(RoomShape), room + 300.0f / 999.0f, 1e-5f);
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
    FUnknownPtr<IConnectionPoint> point(instance->component());
    for (const char* messageId : {EditorEditMessage::kId, "TextMessage"}) {
        SCOPED_TRACE(messageId);
        auto bare = owned(new HostMessage());
        bare->setMessageID(messageId);
        EXPECT_EQ(point->notify(bare), kResultFalse) << "no values";
        MessageWithoutAttributes withoutAttributes(messageId);
        EXPECT_EQ(point->notify(&withoutAttributes), kResultFalse) << "no attribute list";
    }
    EXPECT_EQ(point->notify(nullptr), kResultFalse);
    ASSERT_EQ(runBlock(), kResultOk);
    EXPECT_EQ(stateImage(), before);
}

}  // namespace
}  // namespace bundletest
