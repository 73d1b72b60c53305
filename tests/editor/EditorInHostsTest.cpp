// The editor's controls of the parameters hosts need not take (A/B and copy, the preset menu
// and arrows, the room arrows, Undo and Redo, the freeze buttons, the note menus), used through
// the view tree in three kinds of host: one that forwards every edit, Ardour (drops such edits,
// hands each message to both sides) and one that re-sends its last values in every block. Each
// use must leave the processor in the state, and with the sound, of one delivery of the same
// change by a host, and stay so while blocks go on; the host's own copy of the values must
// follow what the editor and the processor change.
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/HostModeSupport.h"

#include "processor/ParameterIds.h"
#include "processor/StateImage.h"
#include "ui/lib/controls/coptionmenu.h"
#include "ui/lib/platform/common/genericoptionmenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace vst3host;
using namespace host_modes;

struct HostChange {
    ParamID id;
    double value;
};


struct Case {
    const char* name;
    std::vector<HostChange> before;  // set by the host in both instances first
    // What the user does in the editor, and the same change as a host delivers it.
    std::function<void(editor_test::EditorHarness&)> use;
    std::vector<HostChange> delivered;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Clicks a control's centre.
std::function<void(editor_test::EditorHarness&)> clickOn(int32 tag, double x = -1) {
    return [tag, x](editor_test::EditorHarness& editor) {
        VSTGUI::CControl* control = editor.control(tag, x);
        ASSERT_NE(control, nullptr) << "no control shown for tag " << tag;
        editor.click(editor_test::centreOf(control));
    };
}

// Opens a menu and clicks one of its entries.
std::function<void(editor_test::EditorHarness&)> chooseFromMenu(int32 tag, int entry) {
    return [tag, entry](editor_test::EditorHarness& editor) {
        auto* menu = dynamic_cast<VSTGUI::COptionMenu*>(editor.control(tag));
        ASSERT_NE(menu, nullptr) << "no menu shown for tag " << tag;
        editor.click(editor_test::centreOf(menu));
        ASSERT_TRUE(menu->isPopupOpen());
        editor.click(menu->getPopupView()->getItemRect(entry).getCenter());
        ASSERT_FALSE(menu->isPopupOpen());
    };
}

constexpr double kPresetStep = 1.0 / 27.0;
constexpr double kNoteStep = 1.0 / 32.0;
constexpr double kBButtonLeft = 478;  // the A/B pair: A at 428, B at 478

const std::vector<Case>& cases() {
    static const std::vector<Case> table{
        {"AB", {{DecayTime, 0.8}}, clickOn(AB, kBButtonLeft), {{AB, 1.0}}},
        {"CopyToB", {{DecayTime, 0.8}, {RoomSize, 0.2}}, clickOn(Paste), {{Paste, 1.0}}},
        {"PresetMenu", {}, chooseFromMenu(LoadPreset, 2), {{LoadPreset, 2 * kPresetStep}}},
        {"NextPreset", {}, clickOn(NextPreset), {{NextPreset, 1.0}}},
        {"PreviousPreset", {}, clickOn(PreviousPreset), {{PreviousPreset, 1.0}}},
        {"NextRoom", {}, clickOn(NextRoom), {{NextRoom, 1.0}}},
        {"PreviousRoom", {{RoomShape, 0.5}}, clickOn(PreviousRoom), {{PreviousRoom, 1.0}}},
        {"Undo", {{DecayTime, 0.8}}, clickOn(Undo), {{Undo, 1.0}}},
        {"Redo", {{DecayTime, 0.8}, {Undo, 1.0}}, clickOn(Redo), {{Redo, 1.0}}},
        // The preset's values were reported to the host, which may keep sending them.
        {"UndoAPreset", {{NextPreset, 1.0}}, clickOn(Undo), {{Undo, 1.0}}},
        {"FreezeSust", {}, clickOn(FreezeSust), {{FreezeSust, 1.0}}},
        {"FreezeAdd", {}, clickOn(FreezeAdd), {{FreezeAdd, 1.0}}},
        {"FreezeRepl", {}, clickOn(FreezeRepl), {{FreezeRepl, 1.0}}},
        {"FreezeOff", {{FreezeSust, 1.0}}, clickOn(FreezeOff), {{FreezeOff, 1.0}}},
        {"PredelayNotesMenu", {{PredelaySync, 1.0}}, chooseFromMenu(PredelayNotesMenu, 8),
         {{PredelayNotesMenu, 8 * kNoteStep}}},
        {"FlutterNotesMenu", {{FlutterSync, 1.0}}, chooseFromMenu(FlutterNotesMenu, 12),
         {{FlutterNotesMenu, 12 * kNoteStep}}},
    };
    return table;
}

// The plug-in linked into this test, in a host of one kind with its editor open, and a second
// instance in a forwarding host as the reference.
class InHost : public ::testing::Test, protected HostedPair {
protected:
    // Silent blocks with the host's run loop and the editor's timers going on, as in a DAW.
    void settle(PluginInstance& which, HostContext& host, int blocks = kSettleBlocks) {
        for (int block = 0; block < blocks; ++block) {
            which.inputs().fill(0.0f);
            ASSERT_EQ(which.process(kBlockSize), kResultOk);
            host.runLoop().advance(5);
            if (&which == instance.get())
                editor->advance(5);
        }
    }

    // A host change: the host sets the controller's parameter and hands the value to the
    // processor in the next block (commands only to the processor).
    static void hostChanges(PluginInstance& which, const std::vector<HostChange>& changes) {
        for (const HostChange& change : changes) {
            which.hostSets(change.id, change.value);
            ASSERT_EQ(which.process(kBlockSize), kResultOk);
        }
    }

};

class EditorInHost : public InHost, public ::testing::WithParamInterface<std::tuple<HostMode, Case>> {
protected:
    void SetUp() override { open(std::get<0>(GetParam()).kind); }
};

TEST_P(EditorInHost, TheProcessorPlaysOneDeliveryOfTheChange) {
    const Case& c = std::get<1>(GetParam());
    for (auto* which : {instance.get(), reference.get()}) {
        hostChanges(*which, c.before);
        settle(*which, which == instance.get() ? *userHost : *referenceHost);
    }
    const StateImage before = stateOf(*instance);
    ASSERT_EQ(before, stateOf(*reference));

    c.use(*editor);
    for (const HostChange& change : c.delivered)
        reference->inputChanges().add(change.id, 0, change.value);
    settle(*instance, *userHost);
    settle(*reference, *referenceHost);
    // Long after: a host that re-sends its values every block has had its chances.
    settle(*instance, *userHost, 4 * kSettleBlocks);
    settle(*reference, *referenceHost, 4 * kSettleBlocks);

    const StateImage after = stateOf(*instance);
    EXPECT_NE(after, before) << "the change reached the processor";
    EXPECT_EQ(after, stateOf(*reference)) << "exactly one delivery's worth";

    expectSoundsAlike(*instance, *reference);

    // The editor shows what plays: every parameter the controller has equals the state's value.
    const int setOffset = selectsSetB(after[AB]) ? kSetBOffset : 0;
    for (int32 id = 0; id < kValueSlotCount; ++id) {
        if (id == Reserved || id == LineCount || id == FreezeFeedbackRef || id == FreezeWetRef)
            continue;
        const float plays = after[id < kFirstSetSlot ? id : id + setOffset];
        EXPECT_FLOAT_EQ(static_cast<float>(controller->getParamNormalized(id)), std::clamp(plays, 0.0f, 1.0f))
            << "id " << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, EditorInHost,
                         ::testing::Combine(::testing::ValuesIn(kHostModes), ::testing::ValuesIn(cases())),
                         [](const auto& param) {
                             std::string name = std::get<0>(param.param).name;
                             name += '_';
                             name += std::get<1>(param.param).name;
                             return name;
                         });

class HeldButton : public InHost, public ::testing::WithParamInterface<HostMode> {
protected:
    void SetUp() override { open(GetParam().kind); }
};

// A button held down while blocks run (a press lasts longer than a block in any DAW) acts once.
TEST_P(HeldButton, ActsOnceHoweverManyBlocksItIsHeld) {
    VSTGUI::CControl* next = editor->control(NextPreset);
    ASSERT_NE(next, nullptr);
    editor->press(editor_test::centreOf(next));
    settle(*instance, *userHost, 10);
    editor->release(editor_test::centreOf(next));
    settle(*instance, *userHost);
    EXPECT_FLOAT_EQ(stateOf(*instance)[LoadPreset], static_cast<float>(kPresetStep)) << "one preset on";
}

INSTANTIATE_TEST_SUITE_P(Hosts, HeldButton, ::testing::ValuesIn(kHostModes),
                         [](const auto& param) { return std::string(param.param.name); });

class HostCopy : public InHost, public ::testing::WithParamInterface<HostMode> {
protected:
    void SetUp() override { open(GetParam().kind); }

    // Every value the host keeps is the controller's (the meters aside: they are only shown,
    // and no host is told of them), and the host's copy of the parameters the editor changes
    // without the host is what the processor plays. Ardour keeps none of those.
    void expectCopyFollows(const std::string& step) {
        const StateImage state = stateOf(*instance);
        RecordingComponentHandler& host = instance->componentHandler();
        for (ParamID id : host.keptIds()) {
            if (id >= static_cast<ParamID>(InputL) && id <= static_cast<ParamID>(OutputR2))
                continue;
            EXPECT_FLOAT_EQ(static_cast<float>(*host.hostValue(id)), static_cast<float>(controller->getParamNormalized(id)))
                << "after " << step << ": the host's copy of id " << id;
        }
        const int setOffset = selectsSetB(state[AB]) ? kSetBOffset : 0;
        for (ParamID id : {AB, PredelayNotesMenu, FlutterNotesMenu, LoadPreset}) {
            const std::optional<ParamValue> kept = host.hostValue(id);
            if (GetParam().kind == HostKind::Ardour) {
                EXPECT_EQ(kept, std::nullopt) << "Ardour lists no id " << id;
                continue;
            }
            ASSERT_TRUE(kept) << "id " << id;
            const float plays = state[id < kFirstSetSlot ? id : id + setOffset];
            EXPECT_FLOAT_EQ(static_cast<float>(*kept), std::clamp(plays, 0.0f, 1.0f))
                << "after " << step << ": the host's copy of id " << id << " is what plays";
        }
    }
};

// The editor's own changes and the processor's (a preset, the B button, the copy, the note
// menus) reach the host's copy, with the plug-in's window open; and whatever the host does with
// them on the way back (Ardour sends each re-read value that changed) leaves the processor as
// one delivery of each change leaves the reference.
TEST_P(HostCopy, FollowsTheEditorsAndTheProcessorsOwnChanges) {
    struct Step {
        const char* name;
        std::vector<HostChange> before; // the host's own settings first, in both instances
        std::function<void(editor_test::EditorHarness&)> use;
        std::vector<HostChange> delivered;
    };
    const Step steps[] = {
        {"the preset menu", {}, chooseFromMenu(LoadPreset, 2), {{LoadPreset, 2 * kPresetStep}}},
        {"Next Preset", {}, clickOn(NextPreset), {{NextPreset, 1.0}}},
        {"the B button", {}, clickOn(AB, kBButtonLeft), {{AB, 1.0}}},
        {"the copy button", {{DecayTime, 0.8}}, clickOn(Paste), {{Paste, 1.0}}},
        {"the predelay note menu", {{PredelaySync, 1.0}}, chooseFromMenu(PredelayNotesMenu, 8),
         {{PredelayNotesMenu, 8 * kNoteStep}}},
        {"the flutter note menu", {{FlutterSync, 1.0}}, chooseFromMenu(FlutterNotesMenu, 12),
         {{FlutterNotesMenu, 12 * kNoteStep}}},
    };
    for (const Step& step : steps) {
        hostChanges(*instance, step.before);
        hostChanges(*reference, step.before);
        settle(*instance, *userHost);
        settle(*reference, *referenceHost);
        step.use(*editor);
        for (const HostChange& change : step.delivered)
            reference->inputChanges().add(change.id, 0, change.value);
        settle(*instance, *userHost);
        settle(*reference, *referenceHost);
        expectCopyFollows(step.name);
    }
    settle(*instance, *userHost, 4 * kSettleBlocks);
    settle(*reference, *referenceHost, 4 * kSettleBlocks);
    expectCopyFollows("all steps");

    EXPECT_EQ(stateOf(*instance), stateOf(*reference)) << "exactly one delivery's worth of each change";
    expectSoundsAlike(*instance, *reference);
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostCopy, ::testing::ValuesIn(kHostModes),
                         [](const auto& param) { return std::string(param.param.name); });

// No blocks run, and none ran since the project opened, so no meter block ever came: the plug-in
// deactivated, or active on a track the host does not process (Ardour's inactive track). A preset
// chosen in the editor is taken at once, saved, shown on the knobs, and there after a reopen; and
// when blocks come again the sound is the preset's.
struct NoBlocksCase {
    const char* name;
    HostKind kind;
    bool deactivated;
};

void PrintTo(const NoBlocksCase& c, std::ostream* out) { *out << c.name; }

class NoBlocks : public InHost, public ::testing::WithParamInterface<NoBlocksCase> {};

TEST_P(NoBlocks, AnEditorChangeIsTakenSavedAndShownAtOnce) {
    open(GetParam().kind);
    if (GetParam().deactivated)
        instance->stopProcessing();
    clickOn(NextPreset)(*editor);
    editor->advance(50);

    const StateImage state = stateOf(*instance);
    EXPECT_FLOAT_EQ(state[LoadPreset], static_cast<float>(kPresetStep));
    EXPECT_NE(state[DecayTime], stateOf(*reference)[DecayTime]) << "the preset changes Decay Time";
    EXPECT_FLOAT_EQ(static_cast<float>(controller->getParamNormalized(DecayTime)), state[DecayTime]);
    auto* decaySlider = editor->control(DecayTime);
    ASSERT_NE(decaySlider, nullptr);
    EXPECT_FLOAT_EQ(decaySlider->getValue(), state[DecayTime]) << "the slider shows it";

    // Reopened: a new instance restored from the save holds the preset.
    const SavedState saved = instance->saveState();
    IPtr<HostContext> reopenedHost;
    auto reopened = makeInstance(*module, GetParam().kind, reopenedHost);
    ASSERT_TRUE(reopened);
    ASSERT_EQ(reopened->restoreState(saved), kResultOk);
    EXPECT_EQ(stateOf(*reopened), state);

    // Blocks again: it plays what a host's delivery of the preset plays.
    if (GetParam().deactivated)
        ASSERT_TRUE(instance->startProcessing(kSampleRate, kBlockSize));
    reference->inputChanges().add(NextPreset, 0, 1.0);
    settle(*instance, *userHost);
    settle(*reference, *referenceHost);
    EXPECT_EQ(stateOf(*instance), stateOf(*reference));
    expectSoundsAlike(*instance, *reference);
}

const NoBlocksCase kNoBlocksCases[] = {
    {"ArdourDeactivated", HostKind::Ardour, true},
    {"ArdourInactiveTrack", HostKind::Ardour, false},
    {"ForwardingDeactivated", HostKind::Forwarding, true},
    {"ForwardingStoppedEngine", HostKind::Forwarding, false},
    {"ResendingStoppedEngine", HostKind::Resending, false},
};

INSTANTIATE_TEST_SUITE_P(Hosts, NoBlocks, ::testing::ValuesIn(kNoBlocksCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Ardour flushes the plug-in (deactivates and activates it) on whichever process thread runs
// it in that cycle, also after its main thread deactivated it. With the editor open, the meter
// blocks keep reaching the controller afterwards, while the main thread turns the run loop, and
// the controller follows what the processor changes on its own (a preset loaded by a command).
class FlushOnProcessThreads : public InHost, public ::testing::WithParamInterface<HostMode> {
protected:
    void SetUp() override { open(GetParam().kind); }
};

TEST_P(FlushOnProcessThreads, MetersGoOnWithTheEditorOpen) {
    settle(*instance, *userHost);  // silence: the meters stay down
    ASSERT_EQ(controller->getParamNormalized(InputL), 0.0);
    instance->setProcessing(false);
    ASSERT_EQ(instance->setActive(false), kResultOk);  // the main thread deactivates

    for (int cycle = 0; cycle < 6; ++cycle) {
        std::thread process([&] {
            ASSERT_EQ(instance->setActive(false), kResultOk);
            ASSERT_EQ(instance->setActive(true), kResultOk);
            instance->setProcessing(true);
            if (cycle == 5)
                instance->inputChanges().add(NextPreset, 0, 1.0);
            for (int block = 0; block < 8; ++block) {
                instance->inputs().fill(0.5f);
                ASSERT_EQ(instance->process(kBlockSize), kResultOk);
            }
        });
        process.join();
        userHost->runLoop().advance(40);
        editor->advance(40);
    }
    EXPECT_GT(controller->getParamNormalized(InputL), 0.5) << "meter blocks after the flushes";
    EXPECT_GT(controller->getParamNormalized(OutputL), 0.0);
    const StateImage state = stateOf(*instance);
    ASSERT_NE(state[DecayTime], 0.375f) << "the command loaded a preset";
    EXPECT_FLOAT_EQ(static_cast<float>(controller->getParamNormalized(DecayTime)), state[DecayTime]);
}

INSTANTIATE_TEST_SUITE_P(Hosts, FlushOnProcessThreads, ::testing::ValuesIn(kHostModes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
