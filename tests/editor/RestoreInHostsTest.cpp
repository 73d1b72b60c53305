// A restored state, then a host change of a value the state touched, in three kinds of host
// (JUCE, Ardour, one that re-sends its values), each with the plug-in's window open (the host's
// run loop and the editor's timers go on: meter blocks reach the controller, which reports the
// processor's own changes) and closed (blocks run, the run loop never turns). The host's change
// must be played and saved as it is by a fresh instance that had the final values delivered.
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/HostModeSupport.h"

#include "processor/ParameterIds.h"
#include "processor/StateImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace vst3host;
using namespace host_modes;

constexpr double kDecayDefault = 0.375; // 1 s on the 0.125..32 s logarithmic law
constexpr double kSetDecay = 0.7;
constexpr double kSetWetness = 0.33;

// The entry of the state that holds the active set's value of `id`.
float activeValue(const StateImage& state, ParamID id) {
    const int offset = id >= kFirstSetSlot && selectsSetB(state[AB]) ? kSetBOffset : 0;
    return state[static_cast<int>(id) + offset];
}

class RestoreInHost : public ::testing::TestWithParam<std::tuple<HostMode, bool>>, protected HostedPair {
protected:
    // The window open: the editor exists and its timers and the host's run loop turn.
    void SetUp() override { open(std::get<0>(GetParam()).kind, mirrorRuns()); }

    bool mirrorRuns() const { return std::get<1>(GetParam()); }

    // Silent blocks of the instance under test; with its window open the host's run loop and
    // the editor's timers go on between them.
    void blocks(int count = kSettleBlocks) {
        for (int block = 0; block < count; ++block) {
            instance->inputs().fill(0.0f);
            ASSERT_EQ(instance->process(kBlockSize), kResultOk);
            if (mirrorRuns()) {
                userHost->runLoop().advance(5);
                editor->advance(5);
            }
        }
    }

    // The host sets a value (its copy, the controller, the next block) and blocks run.
    void hostSets(ParamID id, double value) {
        instance->hostSets(id, value);
        blocks();
    }

    // The reference: a fresh instance that had the final values delivered.
    void referenceGets(const std::vector<std::pair<ParamID, double>>& values) {
        for (const auto& [id, value] : values)
            reference->hostSets(id, value);
        for (int block = 0; block < kSettleBlocks; ++block) {
            reference->inputs().fill(0.0f);
            ASSERT_EQ(reference->process(kBlockSize), kResultOk);
        }
    }

    // A state saved by another instance that had `values` delivered.
    SavedState stateWith(const std::vector<std::pair<ParamID, double>>& values) {
        IPtr<HostContext> host;
        auto other = makeInstance(*module, HostKind::Forwarding, host);
        for (const auto& [id, value] : values)
            other->hostSets(id, value);
        EXPECT_EQ(other->process(kBlockSize), kResultOk);
        return other->saveState();
    }

    // The instance plays and saves `id` as the reference does.
    void expectPlaysAsReference(ParamID id, double value) {
        const StateImage state = stateOf(*instance);
        EXPECT_FLOAT_EQ(activeValue(state, id), static_cast<float>(value)) << "the saved value of id " << id;
        EXPECT_FLOAT_EQ(activeValue(stateOf(*reference), id), static_cast<float>(value));
        expectSoundsAlike(*instance, *reference);
    }

};

// The value set again is the one the state held before the restore replaced it.
TEST_P(RestoreInHost, ASetBackToTheValueBeforeTheRestoreIsPlayed) {
    const SavedState before = instance->saveState();
    ASSERT_FLOAT_EQ(activeValue(stateOf(*instance), DecayTime), static_cast<float>(kDecayDefault));
    hostSets(DecayTime, kSetDecay);
    ASSERT_EQ(instance->restoreState(before), kResultOk);
    blocks();
    ASSERT_FLOAT_EQ(activeValue(stateOf(*instance), DecayTime), static_cast<float>(kDecayDefault)) << "restored";
    hostSets(DecayTime, kSetDecay);
    referenceGets({{DecayTime, kSetDecay}});
    expectPlaysAsReference(DecayTime, kSetDecay);
}

TEST_P(RestoreInHost, AResetToTheDefaultAfterARestoreIsPlayed) {
    double decayDefault = -1;
    for (const auto& p : instance->parameters())
        if (p.info.id == DecayTime)
            decayDefault = p.info.defaultNormalizedValue;
    ASSERT_DOUBLE_EQ(decayDefault, kDecayDefault);
    ASSERT_EQ(instance->restoreState(stateWith({{DecayTime, kSetDecay}})), kResultOk);
    blocks();
    ASSERT_FLOAT_EQ(activeValue(stateOf(*instance), DecayTime), static_cast<float>(kSetDecay)) << "restored";
    hostSets(DecayTime, decayDefault);
    referenceGets({{DecayTime, decayDefault}});
    expectPlaysAsReference(DecayTime, decayDefault);
}

// Set B was active with the value about to be set again; the restored state has set A active
// with another value.
TEST_P(RestoreInHost, ASetAfterARestoreThatSwitchedSetsGoesToTheRestoredSet) {
    const SavedState freshSetA = stateWith({});
    ASSERT_FLOAT_EQ(stateOf(*instance)[AcoustWetness], 0.15f);
    hostSets(AB, 1.0);
    hostSets(AcoustWetness, kSetWetness);
    ASSERT_TRUE(selectsSetB(stateOf(*instance)[AB]));
    ASSERT_EQ(instance->restoreState(freshSetA), kResultOk);
    blocks();
    hostSets(AcoustWetness, kSetWetness);
    const StateImage state = stateOf(*instance);
    EXPECT_FALSE(selectsSetB(state[AB])) << "set A stays active";
    EXPECT_FLOAT_EQ(state[AcoustWetness], static_cast<float>(kSetWetness)) << "set A holds the value";
    referenceGets({{AcoustWetness, kSetWetness}});
    expectPlaysAsReference(AcoustWetness, kSetWetness);
}

INSTANTIATE_TEST_SUITE_P(Hosts, RestoreInHost,
                         ::testing::Combine(::testing::ValuesIn(kHostModes), ::testing::Bool()),
                         [](const auto& param) {
                             std::string name = std::get<0>(param.param).name;
                             name += std::get<1>(param.param) ? "_MirrorRunning" : "_MirrorNotRunning";
                             return name;
                         });

} // namespace
