// Changes made inside the processor reach the host and the controller through the meter
// blocks, end to end: the bundle loaded by the test host, processor and controller connected.
#include "tests/processor/BundleFixture.h"

#include "processor/ParameterIds.h"
#include "processor/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace bundletest {
namespace {

class ControllerMirror : public BundleTest
{
protected:
    // Runs blocks and the host's run loop until the processor's meter blocks have arrived.
    void settle(int blocks = 12)
    {
        for (int b = 0; b < blocks; ++b) {
            ASSERT_EQ(runBlock(), kResultOk);
            host->runLoop().advance(10);
        }
    }

    // The last value performed for each id since the records were cleared.
    std::map<ParamID, double> performed()
    {
        std::map<ParamID, double> edits;
        for (const auto& edit : instance->componentHandler().performedEdits())
            edits[edit.id] = edit.value;
        return edits;
    }

    void commandAndSettle(ParamID command)
    {
        settle();
        instance->componentHandler().clearRecords();
        send(command, 1.0);
        settle();
    }

    double shown(ParamID id) { return instance->controller()->getParamNormalized(id); }

    ParameterTable table;
};

TEST_F(ControllerMirror, NextPresetReportsEveryChangedSlotButLoadPreset)
{
    commandAndSettle(NextPreset);  // preset 1, "Drum Room"
    const auto edits = performed();
    std::vector<ParamID> ids;
    for (const auto& [id, value] : edits)
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<ParamID>{DecayTime, AcoustWetness, RoomSize, LoDecayFreq, LoDecayRate}));
    EXPECT_NEAR(edits.at(DecayTime), table.toNormalized(DecayTime, 1.1f), 1e-6);
    EXPECT_NEAR(shown(DecayTime), edits.at(DecayTime), 1e-9);
    EXPECT_EQ(instance->parameterValueText(DecayTime, shown(DecayTime)), "1.10");
    EXPECT_EQ(instance->parameterValueText(LoadPreset, shown(LoadPreset)), "Drum Room");
    EXPECT_EQ(instance->componentHandler().count(vst3host::EditRecord::Kind::Begin), 0u);
}

TEST_F(ControllerMirror, UndoIsReportedBack)
{
    send(DecayTime, 0.7);
    commandAndSettle(Undo);
    EXPECT_EQ(performed(), (std::map<ParamID, double>{{DecayTime, 0.375}}));
    EXPECT_NEAR(shown(DecayTime), 0.375, 1e-7);
}

TEST_F(ControllerMirror, SwitchingSetsReportsTheOtherSetsValues)
{
    send(DecayTime, 0.7);
    settle();
    instance->componentHandler().clearRecords();
    send(AB, 1.0);  // set B still holds the defaults
    settle();
    EXPECT_EQ(performed(), (std::map<ParamID, double>{{DecayTime, 0.375}}));
    EXPECT_NEAR(shown(DecayTime), 0.375, 1e-7);
}

TEST_F(ControllerMirror, FreezeCommandReportsTheModeButNotTheReferenceLevels)
{
    instance->inputs().fill(0.25f);
    commandAndSettle(FreezeSust);
    const auto edits = performed();
    ASSERT_EQ(edits.count(FreezeMode), 1u);
    EXPECT_NEAR(edits.at(FreezeMode), 1.0 / 3.0, 1e-6);
    EXPECT_EQ(edits.count(FreezeFeedbackRef), 0u);
    EXPECT_EQ(edits.count(FreezeWetRef), 0u);
    EXPECT_EQ(instance->parameterValueText(FreezeMode, shown(FreezeMode)), "Sustain");
}

TEST_F(ControllerMirror, RestoredProcessorStateIsReported)
{
    StateImage image = stateImage();
    image[RoomSize] = 0.25f;
    image[Bypass] = 1.0f;
    settle();
    instance->componentHandler().clearRecords();
    ASSERT_EQ(restoreImage(image), kResultOk);
    settle();
    EXPECT_EQ(performed(), (std::map<ParamID, double>{{Bypass, 1.0}, {RoomSize, 0.25}}));
}

TEST_F(ControllerMirror, MetersRiseAtOnceAndFallAtTheirRates)
{
    instance->inputs().fill(0.5f);
    settle();
    const double level = 0.25 * std::log10(0.5) + 0.75;
    EXPECT_NEAR(shown(InputL), level, 1e-5);
    EXPECT_NEAR(shown(InputR2), level, 1e-5);

    instance->inputs().fill(0.0f);
    const int oneSecond = static_cast<int>(kSampleRate) / kBlockSize;
    settle(oneSecond);
    // About one second later: the fast meter fell by about a third, the slow one by 1/16.
    EXPECT_NEAR(shown(InputL), level - 1.0 / 3.0, 0.02);
    EXPECT_NEAR(shown(InputL2), level - 1.0 / 16.0, 0.01);
}

}  // namespace
}  // namespace bundletest
