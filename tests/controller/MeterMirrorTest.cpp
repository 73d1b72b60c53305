// Meters and the mirror of changes made inside the processor, fed with meter blocks.
#include "ControllerTestSupport.h"

#include "processor/EditorEditMessage.h"
#include "processor/LiveProcessorRegistry.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Steinberg;
using namespace Steinberg::Vst;
using MyCompanyName::MeterLevels;
using testing_support::ControllerFixture;

namespace {

TEST(MeterDisplay, LevelLaw) {
    struct Case {
        float peak;
        float shown;
    };
    for (const Case& c : {Case{1.0f, 0.75f}, Case{10.0f, 1.0f}, Case{100.0f, 1.0f}, Case{0.001f, 0.0f}, Case{0.0f, 0.0f}}) {
        MeterLevels meters{};
        MyCompanyName::stepMeters(meters, {c.peak, c.peak, c.peak, c.peak}, 0.0f);
        EXPECT_NEAR(meters[0], c.shown, 1e-6) << c.peak;
        EXPECT_NEAR(meters[7], c.shown, 1e-6) << c.peak;
    }
}

TEST(MeterDisplay, RiseAtOnceFallAtTheirRates) {
    MeterLevels meters;
    meters.fill(1.0f);
    MyCompanyName::stepMeters(meters, {0, 0, 0, 0}, 3.0f);
    for (int m = 0; m < 4; ++m) EXPECT_EQ(meters[m], 0.0f);
    for (int m = 4; m < 8; ++m) EXPECT_NEAR(meters[m], 0.8125f, 1e-6);

    MyCompanyName::stepMeters(meters, {1, 1, 1, 1}, 0.0f);
    for (int m = 0; m < 4; ++m) EXPECT_NEAR(meters[m], 0.75f, 1e-6);
    for (int m = 4; m < 8; ++m) EXPECT_NEAR(meters[m], 0.8125f, 1e-6);  // higher already

    const float nan = std::numeric_limits<float>::quiet_NaN();
    MyCompanyName::stepMeters(meters, {nan, nan, nan, nan}, 0.75f);
    EXPECT_NEAR(meters[0], 0.5f, 1e-6);  // a NaN level falls as silence
    MyCompanyName::stepMeters(meters, {0, 0, 0, 0}, nan);
    for (float v : meters) EXPECT_TRUE(v >= 0.0f && v <= 1.0f);
}

// The memory a processor shares through its meter blocks, registered as live.
struct FakeProcessor {
    float elapsedSeconds = 0.0f;
    float appliedValues[33] = {};
    float state[64] = {};
    MeterBlock block{};
    uint64_t serial = 0;

    FakeProcessor() {
        block = {&elapsedSeconds, 0, 0, 0, 0, appliedValues, state};
        serial = LiveProcessorRegistry::add({&elapsedSeconds, appliedValues, state});
    }
    ~FakeProcessor() { LiveProcessorRegistry::remove({&elapsedSeconds, appliedValues, state}); }

    DataExchangeBlock exchangeBlock(DataExchangeBlockID id = 0) { return {&block, sizeof(MeterBlock), id}; }
};

struct MirrorFixture : ControllerFixture {
    void deliver(std::initializer_list<DataExchangeBlock> blocks) {
        std::vector<DataExchangeBlock> list(blocks);
        controller->onDataExchangeBlocksReceived(0, static_cast<uint32>(list.size()), list.data(), false);
    }
    std::vector<ParamID> editedIds() const {
        std::vector<ParamID> ids;
        for (const auto& edit : handler.edits) ids.push_back(edit.first);
        return ids;
    }
    FakeProcessor processor;
};

TEST(MeterMirror, BlockMovesMetersAndResetsElapsedTime) {
    MirrorFixture f;
    f.processor.block.inputLevelL = 1.0f;
    f.processor.block.outputLevelR = 10.0f;
    f.processor.elapsedSeconds = 0.5f;
    f.deliver({f.processor.exchangeBlock()});
    EXPECT_EQ(f.processor.elapsedSeconds, 0.0f);
    EXPECT_NEAR(f.value(46), 0.75, 1e-6);
    EXPECT_NEAR(f.value(49), 1.0, 1e-6);
    EXPECT_NEAR(f.value(50), 0.75, 1e-6);
    EXPECT_NEAR(f.value(53), 1.0, 1e-6);
}

TEST(MeterMirror, ReportsProcessorChangesExceptLoadPresetAndHiddenSlots) {
    MirrorFixture f;
    for (int id = 0; id < 33; ++id) f.processor.appliedValues[id] = f.processor.state[id] = 0.25f;
    f.processor.state[4] = 0.5f;
    f.processor.state[31] = 0.5f;   // Load Preset: shown, never reported
    f.processor.state[14] = 0.0f;   // line count: processor only
    f.processor.state[29] = 0.01f;  // freeze reference level: processor only
    f.deliver({f.processor.exchangeBlock()});

    EXPECT_EQ(f.editedIds(), std::vector<ParamID>{4});
    EXPECT_EQ(f.handler.begins, 0);
    EXPECT_EQ(f.processor.appliedValues[4], 0.5f);
    EXPECT_EQ(f.processor.appliedValues[31], 0.5f);
    EXPECT_NEAR(f.value(31), 0.5, 1e-6);

    f.handler.edits.clear();
    f.deliver({f.processor.exchangeBlock()});
    EXPECT_TRUE(f.handler.edits.empty());
}

TEST(MeterMirror, ComparesTheActiveSet) {
    MirrorFixture f;
    f.processor.state[0] = 1.0f;  // set B
    f.processor.appliedValues[0] = 1.0f;
    f.processor.state[4] = 0.3f;  // set A's value: not compared
    f.processor.state[35] = 0.7f; // set B's id 4
    f.deliver({f.processor.exchangeBlock()});
    ASSERT_FALSE(f.handler.edits.empty());
    EXPECT_EQ(f.handler.edits.front().first, 4u);
    EXPECT_NEAR(f.handler.edits.front().second, 0.7, 1e-6);
    EXPECT_EQ(f.processor.appliedValues[4], 0.7f);
}

TEST(MeterMirror, NaNAndOutOfRangeValues) {
    MirrorFixture f;
    f.processor.state[4] = std::numeric_limits<float>::quiet_NaN();
    f.processor.state[13] = 5.0f;
    f.deliver({f.processor.exchangeBlock()});
    ASSERT_EQ(f.editedIds(), std::vector<ParamID>{13});
    EXPECT_EQ(f.handler.edits[0].second, 1.0);  // reported inside 0..1
    EXPECT_TRUE(std::isnan(f.processor.state[4]));
    EXPECT_EQ(f.processor.appliedValues[4], 0.0f);
}

TEST(MeterMirror, TwoBlocksMoveMetersTwiceAndMirrorOnce) {
    MirrorFixture f;
    f.processor.block.inputLevelL = 10.0f;
    f.deliver({f.processor.exchangeBlock()});  // meters at the top
    f.processor.block.inputLevelL = 0.0f;
    f.handler.edits.clear();

    FakeProcessor second;
    f.processor.state[5] = 0.5f;  // only the first block's processor changed id 5
    second.state[6] = 0.5f;
    f.processor.elapsedSeconds = 1.0f;
    second.elapsedSeconds = 1.0f;
    f.deliver({f.processor.exchangeBlock(), second.exchangeBlock()});
    EXPECT_EQ(f.editedIds(), std::vector<ParamID>{6});
    EXPECT_NEAR(f.value(46), 1.0 - 2 * 0.33333334, 1e-6);
    EXPECT_NEAR(f.value(50), 1.0 - 2 * 0.0625, 1e-6);
    EXPECT_EQ(f.processor.elapsedSeconds, 0.0f);
    EXPECT_EQ(second.elapsedSeconds, 0.0f);
}

TEST(MeterMirror, ForgedShortStaleAndEmptyBlocksAreIgnored) {
    MirrorFixture f;
    f.processor.state[4] = 0.5f;
    f.processor.elapsedSeconds = 1.0f;

    MeterBlock forged = f.processor.block;
    float elsewhere[64] = {};
    forged.processorState = elsewhere;
    f.deliver({DataExchangeBlock{&forged, sizeof(MeterBlock), 0}});
    f.deliver({DataExchangeBlock{&f.processor.block, sizeof(MeterBlock) - 8, 0}});
    f.deliver({DataExchangeBlock{nullptr, sizeof(MeterBlock), 0}});
    f.deliver({f.processor.exchangeBlock(InvalidDataExchangeBlockID)});
    f.controller->onDataExchangeBlocksReceived(0, 0, nullptr, false);

    MeterBlock stale;
    {
        FakeProcessor gone;
        stale = gone.block;
    }
    f.deliver({DataExchangeBlock{&stale, sizeof(MeterBlock), 0}});

    EXPECT_TRUE(f.handler.edits.empty());
    EXPECT_EQ(f.processor.elapsedSeconds, 1.0f);
    EXPECT_NEAR(f.value(46), MyCompanyName::kMeterStartLevel, 1e-9);
}

// A/B, the note menus and Load Preset are shown, never sent to the host as edits: the host is
// asked once to re-read the controller's values, and only when one of them changed.
TEST(MeterMirror, ShownOnlyValuesMakeTheHostReReadOnce) {
    MirrorFixture f;
    f.processor.state[0] = 1.0f;   // set B, from a copy to B
    f.processor.state[31 + 31] = 3.0f / 27.0f;
    f.processor.state[16 + 31] = 0.25f;
    f.deliver({f.processor.exchangeBlock()});
    EXPECT_TRUE(f.handler.edits.empty());
    EXPECT_EQ(f.handler.restarts, std::vector<int32>{kParamValuesChanged});
    EXPECT_NEAR(f.value(0), 1.0, 1e-9);
    EXPECT_NEAR(f.value(31), 3.0 / 27.0, 1e-7);
    EXPECT_NEAR(f.value(16), 0.25, 1e-7);

    f.deliver({f.processor.exchangeBlock()});
    f.processor.state[4 + 31] = 0.5f;  // a value hosts take: an edit, no re-read
    f.deliver({f.processor.exchangeBlock()});
    EXPECT_EQ(f.handler.restarts.size(), 1u);
    EXPECT_EQ(f.editedIds(), std::vector<ParamID>{4});
}

// The processor's answer to an editor edit names its state and its registration: the change is
// shown at once, but only for the live processor registered under that serial.
TEST(MeterMirror, AnAnswerToAnEditorEditShowsTheLiveProcessorsStateOnly) {
    MirrorFixture f;
    const auto answer = [&f](const MeterBlock& block, uint64_t serial) {
        auto message = owned(new HostMessage());
        message->setMessageID(EditorEditMessage::kTakenId);
        message->getAttributes()->setBinary(EditorEditMessage::kBlock, &block, sizeof(block));
        message->getAttributes()->setInt(EditorEditMessage::kSerial, static_cast<int64>(serial));
        return f.controller->notify(message);
    };
    f.processor.state[4] = 0.5f;
    EXPECT_EQ(answer(f.processor.block, f.processor.serial + 1), kResultOk);
    EXPECT_TRUE(f.handler.edits.empty()) << "another registration";

    // A new processor at a gone one's addresses is not the one that answered.
    const uint64_t goneSerial = f.processor.serial;
    LiveProcessorRegistry::remove({&f.processor.elapsedSeconds, f.processor.appliedValues, f.processor.state});
    f.processor.serial = LiveProcessorRegistry::add({&f.processor.elapsedSeconds, f.processor.appliedValues, f.processor.state});
    EXPECT_EQ(answer(f.processor.block, goneSerial), kResultOk);
    EXPECT_TRUE(f.handler.edits.empty()) << "a reused address";

    EXPECT_EQ(answer(f.processor.block, f.processor.serial), kResultOk);
    EXPECT_EQ(f.editedIds(), std::vector<ParamID>{4});
    EXPECT_NEAR(f.value(4), 0.5, 1e-7);
}

// An edit the processor cannot be sent (the host gives no message, or the processor refuses it)
// goes to the host as a whole gesture: hosts that take it see a begin and an end around it.
TEST(MeterMirror, AnEditorEditThatCannotGoByMessageReachesTheHostAsAWholeGesture) {
    MirrorFixture f;
    struct RefusingPeer : IConnectionPoint {
        virtual ~RefusingPeer() = default;
        tresult PLUGIN_API connect(IConnectionPoint*) override { return kResultOk; }
        tresult PLUGIN_API disconnect(IConnectionPoint*) override { return kResultOk; }
        tresult PLUGIN_API notify(IMessage*) override { return kResultFalse; }
        tresult PLUGIN_API queryInterface(const TUID, void** obj) override {
            *obj = nullptr;
            return kNoInterface;
        }
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }
    } peer;
    ASSERT_EQ(f.controller->connect(&peer), kResultOk);
    EXPECT_EQ(f.controller->beginEdit(NextPreset), kResultOk);
    EXPECT_EQ(f.controller->performEdit(NextPreset, 1.0), kResultOk);
    EXPECT_EQ(f.controller->endEdit(NextPreset), kResultOk);
    EXPECT_EQ(f.editedIds(), std::vector<ParamID>{NextPreset});
    EXPECT_EQ(f.handler.begins, 1);
    EXPECT_EQ(f.handler.ends, 1);
    EXPECT_EQ(f.controller->disconnect(&peer), kResultOk);
}

} // namespace
