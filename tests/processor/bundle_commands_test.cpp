// Parameter changes and commands through the host: A/B switching and Paste, presets, undo and
// redo, the freeze buttons, preset and room navigation, and the tempo reaching synced pre-delay.
#include "tests/processor/BundleFixture.h"

#include "processor/ParameterIds.h"
#include "processor/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bundletest {
namespace {

float presetNormalized(int preset) { return static_cast<float>(preset) / 27.0f; }

TEST_F(BundleTest, SwitchingToSetBLeavesSetAAlone)
{
    send(DecayTime, 0.7);
    send(AB, 1.0);
    send(DecayTime, 0.2);
    const StateImage image = stateImage();
    EXPECT_EQ(image[AB], 1.0f);
    EXPECT_FLOAT_EQ(image[DecayTime], 0.7f);
    EXPECT_FLOAT_EQ(image[DecayTime + kSetBOffset], 0.2f);
}

TEST_F(BundleTest, PasteCopiesTheActiveSetAndSwitchesToTheOther)
{
    send(DecayTime, 0.7);
    send(RoomSize, 0.1);
    send(Paste, 1.0);
    StateImage image = stateImage();
    EXPECT_EQ(image[AB], 1.0f);
    for (int32 id = kFirstSetSlot; id < kValueSlotCount; ++id)
        EXPECT_EQ(image[id + kSetBOffset], image[id]) << "id " << id;

    send(DecayTime, 0.3);  // now in set B
    send(Paste, 0.0);      // back to A, with B's values
    image = stateImage();
    EXPECT_EQ(image[AB], 0.0f);
    EXPECT_FLOAT_EQ(image[DecayTime], 0.3f);
}

TEST_F(BundleTest, EveryPresetWritesItsValuesAndKeepsOutputGain)
{
    ParameterTable table;
    send(OutputGain, 0.8);
    for (int preset = 0; preset < 28; ++preset) {
        SCOPED_TRACE(preset);
        send(LoadPreset, presetNormalized(preset));
        StateImage expected = stateImage();
        table.applyPreset(expected.data(), preset);  // what the preset writes over the set
        const StateImage image = stateImage();
        for (int32 id = kFirstSetSlot; id < kValueSlotCount; ++id)
            EXPECT_EQ(image[id], expected[id]) << "id " << id;
        EXPECT_FLOAT_EQ(image[OutputGain], 0.8f);
        EXPECT_FLOAT_EQ(image[LoadPreset], presetNormalized(preset));
    }
}

TEST_F(BundleTest, PresetValuesReachTheSet)
{
    struct Case
    {
        int preset;
        int32 id;
        float normalized;
    };
    const Case cases[] = {
        {3, DecayTime, 0.625f}, {3, RoomSize, 1.0f}, {27, DecayTime, 0.875f},
        {19, FlutterTime, 0.109916f}, {19, FlutterPersist, 0.0f}, {21, RoomShape, 173.0f / 999.0f},
    };
    for (const auto& c : cases) {
        send(LoadPreset, presetNormalized(c.preset));
        EXPECT_NEAR(activeValue(c.id), c.normalized, 1e-5f) << "preset " << c.preset << " id " << c.id;
    }
}

TEST_F(BundleTest, UndoAndRedoStepThroughChanges)
{
    send(DecayTime, 0.7);
    send(Undo, 1.0);
    EXPECT_FLOAT_EQ(activeValue(DecayTime), 0.375f);
    send(Redo, 1.0);
    EXPECT_FLOAT_EQ(activeValue(DecayTime), 0.7f);
    send(Undo, 0.0);
    send(Undo, 0.0);  // at the oldest snapshot: stays
    EXPECT_FLOAT_EQ(activeValue(DecayTime), 0.375f);
}

struct FreezeCase
{
    const char* name;
    std::vector<int32> presses;
    float expectedMode;  // plain Freeze Mode afterwards
};

class FreezeButtons : public BundleTest, public ::testing::WithParamInterface<FreezeCase>
{};

TEST_P(FreezeButtons, SelectOrReturnToThePreviousMode)
{
    for (int32 command : GetParam().presses)
        send(command, 1.0);
    ParameterTable table;
    EXPECT_FLOAT_EQ(table.toPlain(FreezeMode, activeValue(FreezeMode)), GetParam().expectedMode);
}

INSTANTIATE_TEST_SUITE_P(Modes, FreezeButtons, ::testing::Values(
    FreezeCase{"SustainSelects", {FreezeSust}, 1.0f},
    FreezeCase{"ReplaceSelectsMode2", {FreezeRepl}, 2.0f},
    FreezeCase{"AddMoreSelectsMode3", {FreezeAdd}, 3.0f},
    FreezeCase{"SustainTwiceReturns", {FreezeSust, FreezeSust}, 0.0f},
    FreezeCase{"SustainThreeTimesSelectsAgain", {FreezeSust, FreezeSust, FreezeSust}, 1.0f},
    FreezeCase{"OffTurnsOff", {FreezeAdd, FreezeOff}, 0.0f},
    FreezeCase{"OffWhileOffReturnsToRememberedMode", {FreezeRepl, FreezeOff, FreezeOff}, 2.0f},
    FreezeCase{"ModeToModeRemembersTheFirst", {FreezeSust, FreezeAdd, FreezeAdd}, 1.0f}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(BundleTest, FreezingStoresTheReferenceLevelsAndOffClearsThem)
{
    instance->inputs().fill(0.25f);
    for (int i = 0; i < 20; ++i)
        runBlock();
    send(FreezeSust, 1.0);
    StateImage image = stateImage();
    EXPECT_GE(image[FreezeFeedbackRef], 0.0f);
    EXPECT_GE(image[FreezeWetRef], 0.0f);
    send(FreezeOff, 1.0);
    image = stateImage();
    EXPECT_EQ(image[FreezeFeedbackRef], -1.0f);
    EXPECT_EQ(image[FreezeWetRef], -1.0f);
}

TEST_F(BundleTest, PresetNavigationWrapsAtBothEnds)
{
    ParameterTable table;
    const auto preset = [&] { return table.toPlain(LoadPreset, activeValue(LoadPreset)); };
    send(PreviousPreset, 1.0);
    EXPECT_FLOAT_EQ(preset(), 27.0f);
    EXPECT_NEAR(activeValue(DecayTime), 0.875f, 1e-5f);  // "Colossal Echo" is loaded
    send(NextPreset, 1.0);
    EXPECT_FLOAT_EQ(preset(), 0.0f);
    send(NextPreset, 1.0);
    EXPECT_FLOAT_EQ(preset(), 1.0f);
}

TEST_F(BundleTest, RoomNavigationStepsWithoutWrapping)
{
    ParameterTable table;
    const auto room = [&] { return table.toPlain(RoomShape, activeValue(RoomShape)); };
    send(NextRoom, 1.0);
    EXPECT_FLOAT_EQ(room(), 173.0f);
    send(RoomShape, 0.0);
    send(PreviousRoom, 1.0);
    EXPECT_FLOAT_EQ(room(), 0.0f);
    send(RoomShape, 1.0);
    send(NextRoom, 1.0);
    EXPECT_FLOAT_EQ(room(), 1000.0f);

    // Rooms past 999 lie beyond the host's range. Blocks run while the controller mirrors the
    // processor and the host hands the controller's reports back: the rooms stay.
    const auto settle = [this] {
        for (int b = 0; b < 16; ++b) {
            ASSERT_EQ(runBlock(), kResultOk);
            host->runLoop().advance(10);
        }
    };
    const auto roomReports = [this] {
        return instance->componentHandler().count(vst3host::EditRecord::Kind::Perform, RoomShape);
    };
    instance->componentHandler().clearRecords();
    settle();
    EXPECT_FLOAT_EQ(room(), 1000.0f);
    send(NextRoom, 1.0);
    settle();
    EXPECT_FLOAT_EQ(room(), 1001.0f);
    EXPECT_EQ(roomReports(), 0u);  // the host already holds the top of its range

    // A stored room past 999: the host holds it as the top of its range, and that value, sent
    // back as hosts do after a restore, changes nothing.
    send(RoomShape, 0.5);
    StateImage image = stateImage();
    image[RoomShape] = 2.0f;
    ASSERT_EQ(restoreImage(image), kResultOk);
    settle();
    EXPECT_FLOAT_EQ(room(), 1998.0f);
    EXPECT_EQ(roomReports(), 0u);
    send(RoomShape, 1.0);
    settle();
    EXPECT_FLOAT_EQ(room(), 1998.0f);
}

TEST_F(BundleTest, LinkedNoteParametersFollowEachOther)
{
    send(PredelayNotesMenu, 0.5);
    EXPECT_FLOAT_EQ(activeValue(PredelayNotes), 0.5f);
    send(PredelayNotes, 0.51);
    EXPECT_FLOAT_EQ(activeValue(PredelayNotesMenu), 0.51f);
}

// Samples until the first output sample above a threshold after an impulse.
int onsetOfWetImpulse(BundleTest& test, vst3host::PluginInstance& instance, double tempo)
{
    instance.setTempo(tempo);
    for (int b = 0; b < 40; ++b)  // past the 100 ms crossfade of any room change
        test.runBlock();
    instance.inputs().fill(0.0f);
    instance.inputs().channel(0, 0)[0] = 1.0f;
    instance.inputs().channel(0, 1)[0] = 1.0f;
    for (int block = 0; block < 400; ++block) {
        EXPECT_EQ(test.runBlock(), kResultOk);
        instance.inputs().fill(0.0f);
        for (int32 c = 0; c < 2; ++c)
            for (int32 i = 0; i < kBlockSize; ++i)
                if (std::fabs(instance.outputs().channel(0, c)[i]) > 1e-4f)
                    return block * kBlockSize + i;
    }
    return -1;
}

TEST_F(BundleTest, TempoReachesSyncedPredelay)
{
    const auto onsetAt = [this](double tempo) {
        startInstance();  // a fresh instance: no tail of an earlier impulse
        send(DryWet, 1.0);         // wet only: the dry impulse does not count
        send(PredelaySync, 1.0);
        send(PredelayNotes, 0.5);  // note 16 of 32: one beat
        return onsetOfWetImpulse(*this, *instance, tempo);
    };
    const int at120 = onsetAt(120.0);
    const int at60 = onsetAt(60.0);
    ASSERT_GT(at120, 0);
    ASSERT_GT(at60, 0);
    // One beat is 500 ms at 120 and 1000 ms at 60 beats per minute.
    EXPECT_NEAR(at60 - at120, 0.5 * kSampleRate, 0.01 * kSampleRate);
}

}  // namespace
}  // namespace bundletest
