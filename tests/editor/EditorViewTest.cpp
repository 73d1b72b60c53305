// The whole editor from the bundle's description, off-screen: its renders at 1x and 2x in every
// state of the three switches and with the splash or a menu open, checked by probe pixels, and
// every control driven through the view tree's events with what reaches the host.
#include "tests/editor/EditorTestSupport.h"

#include "processor/ParameterIds.h"
#include "public.sdk/source/vst/utility/stringconvert.h"
#include "ui/lib/controls/cbuttons.h"
#include "ui/lib/controls/cknob.h"
#include "ui/lib/controls/cmoviebutton.h"
#include "ui/lib/controls/coptionmenu.h"
#include "ui/lib/controls/cslider.h"
#include "ui/lib/controls/ctextedit.h"
#include "ui/lib/controls/cvumeter.h"
#include "ui/lib/cviewcontainer.h"
#include "ui/lib/platform/common/genericoptionmenu.h"
#include "ui/uidescription/uiviewswitchcontainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <typeinfo>

using namespace Steinberg;
using namespace VSTGUI;
using namespace editor_test;

namespace {

// The fixed window size in view units, which the frame, the plug-in view's rect and the size
// constraint all report; at scale 2 a render is 1128 by 950 pixels.
constexpr int kWidth = 564;
constexpr int kHeight = 475;

// Pixels of `a` and `b` inside `box` (view units) that differ noticeably.
int differingPixels(const COffscreenContext& a, const COffscreenContext& b, const CRect& box, double scale) {
    // Compares only red, green and blue, ignoring alpha, and counts a pixel when the summed
    // channel difference exceeds 24: a shift of 8 in each channel sums to 24 and is not counted,
    // while 9 in each sums to 27 and is. The box edges are scaled and truncated, so the box
    // (453,5,473,25) covers 20 by 20 pixels at 1x and 40 by 40 pixels from (906,10) at 2x. Both
    // renders are taken at the same scale.
    int count = 0;
    for (int y = static_cast<int>(box.top * scale); y < static_cast<int>(box.bottom * scale); ++y)
        for (int x = static_cast<int>(box.left * scale); x < static_cast<int>(box.right * scale); ++x) {
            const CColor p = a.getPixel(x, y);
            const CColor q = b.getPixel(x, y);
            if (std::abs(p.red - q.red) + std::abs(p.green - q.green) + std::abs(p.blue - q.blue) > 24)
                ++count;
        }
    return count;
}

// One state of the three switch parameters; name() gives the file-name suffix, for example {true,
// false, true} gives "B_fluttertime_presync".
struct SwitchState {
    bool b, flutterSync, predelaySync;
    std::string name() const {
        return std::string(b ? "B" : "A") + (flutterSync ? "_fluttersync" : "_fluttertime") +
               (predelaySync ? "_presync" : "_pretime");
    }
};

// Bit 0 of i gives b, bit 1 flutterSync and bit 2 predelaySync, so i = 6 (binary 110) is A with
// both syncs on. i = 0, with every switch off, comes first and is the render test's reference.
std::vector<SwitchState> allSwitchStates() {
    std::vector<SwitchState> states;
    for (int i = 0; i < 8; ++i)
        states.push_back({(i & 1) != 0, (i & 2) != 0, (i & 4) != 0});
    return states;
}

// Goes through hostSets so each change is delivered by the update timer and the switch containers
// swap their templates before the caller renders or walks the tree.
void applySwitches(EditorHarness& editor, const SwitchState& state) {
    editor.hostSets(AB, state.b ? 1.0 : 0.0);
    editor.hostSets(FlutterSync, state.flutterSync ? 1.0 : 0.0);
    editor.hostSets(PredelaySync, state.predelaySync ? 1.0 : 0.0);
}

// The first child of a switch container (the template shown).
CView* shownChild(CView* container, int index = 0) {
    // Null comes back for a null view, a view that is not a container, or an index past the last
    // child, so calls can be nested, as in shownChild(shownChild(view)), and the caller checks
    // only once.
    auto* box = container ? container->asViewContainer() : nullptr;
    return box && box->getNbViews() > static_cast<uint32_t>(index) ? box->getView(static_cast<uint32_t>(index)) : nullptr;
}

// Each test gets a fresh harness from the default constructor, with its own controller and the
// recording handler; SetUp aborts the test when no editor was built, so the tests use
// editor.editor without checking it.
class EditorView : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(editor.editor, nullptr) << "the editor was not built"; }
    EditorHarness editor;
};

// Controls with negative tags are unbound and skipped. For every other control the binding for its
// tag must exist and list that control, and only the meter tags may be mouse-disabled.
TEST_F(EditorView, TreeFromTheBundlesDescriptionIsBoundToEveryParameterTag) {
    EXPECT_EQ(editor.frame()->getViewSize(), CRect(0, 0, kWidth, kHeight));
    ViewRect size;
    editor.editor->getSize(&size);
    EXPECT_EQ(size.getWidth(), kWidth);
    EXPECT_EQ(size.getHeight(), kHeight);
    ASSERT_EQ(editor.frame()->getView(0)->asViewContainer()->getNbViews(), 54u);

    std::set<int32_t> tags;
    for (CControl* control : editor.controls()) {
        if (control->getTag() < 0)
            continue;
        tags.insert(control->getTag());
        ParameterBinding* binding = editor.editor->getBinding(static_cast<Vst::ParamID>(control->getTag()));
        ASSERT_NE(binding, nullptr) << "tag " << control->getTag();
        const auto& bound = binding->getControls();
        EXPECT_NE(std::find(bound.begin(), bound.end(), control), bound.end()) << "tag " << control->getTag();
        // The meter test is a range check, so it relies on the meter ids lying contiguously from
        // InputL to OutputR2.
        const bool meter = control->getTag() >= InputL && control->getTag() <= OutputR2;
        EXPECT_EQ(control->getMouseEnabled(), !meter) << "tag " << control->getTag();
    }
    // The shown templates hold the rest of the 48 tags (the other sides of the switches).
    EXPECT_GE(tags.size(), 44u);
    // The two A/B halves share one binding.
    EXPECT_EQ(editor.editor->getBinding(AB)->getControls().size(), 2u);
}

// Only the exact name "editor" yields a view; other case, a longer name, the empty string and null
// all give null. X11 embedding is the only platform type accepted. checkSizeConstraint answers
// true but rewrites the rect to the fixed size from its own origin: 10,20,900,900 becomes a 564 by
// 475 rect still starting at left 10. Attaching to a null HWND parent is refused.
TEST_F(EditorView, ViewNamesPlatformTypesAndSizeConstraints) {
    struct NameCase {
        const char* name;
        bool editor;
    };
    for (const NameCase& c : {NameCase{"editor", true}, NameCase{"Editor", false}, NameCase{"editorial", false},
                              NameCase{"", false}, NameCase{nullptr, false}}) {
        SCOPED_TRACE(c.name ? c.name : "null");
        IPlugView* view = editor.controller->createView(c.name);
        EXPECT_EQ(view != nullptr, c.editor);
        if (view)
            view->release();
    }
    struct TypeCase {
        const char* type;
        tresult answer;
    };
    for (const TypeCase& c : {TypeCase{kPlatformTypeX11EmbedWindowID, kResultOk}, TypeCase{kPlatformTypeHWND, kResultFalse},
                              TypeCase{kPlatformTypeNSView, kResultFalse}, TypeCase{nullptr, kResultFalse}}) {
        SCOPED_TRACE(c.type ? c.type : "null");
        EXPECT_EQ(editor.editor->isPlatformTypeSupported(c.type), c.answer);
    }
    EXPECT_EQ(editor.editor->canResize(), kResultFalse);
    ViewRect wanted(10, 20, 900, 900);
    EXPECT_EQ(editor.editor->checkSizeConstraint(&wanted), kResultTrue);
    EXPECT_EQ(wanted.getWidth(), kWidth) << "the size is kept";
    EXPECT_EQ(wanted.getHeight(), kHeight);
    EXPECT_EQ(wanted.left, 10);
    EXPECT_EQ(editor.editor->attached(nullptr, kPlatformTypeHWND), kResultFalse);
}

// A list menu holds one entry per step plus one and its value is the entry index, so its maximum
// is stepCount; entry 1 must carry the controller's text for normalized 1/steps, e.g. 0.1 for ten
// steps.
TEST_F(EditorView, ListsRunInStepsAndMenusListTheValueTexts) {
    auto* presets = dynamic_cast<COptionMenu*>(editor.view(46));
    ASSERT_NE(presets, nullptr);
    ParameterBinding* binding = editor.editor->getBinding(LoadPreset);
    ASSERT_NE(binding, nullptr);
    const int32 steps = binding->getInfo().stepCount;
    ASSERT_GT(steps, 0);
    EXPECT_EQ(presets->getNbEntries(), steps + 1);
    EXPECT_EQ(presets->getMax(), static_cast<float>(steps));
    Vst::String128 text{};
    editor.controller->getParamStringByValue(LoadPreset, 1.0 / steps, text);
    EXPECT_EQ(presets->getEntry(1)->getTitle(), VST3::StringConvert::convert(text, 128));

    // Child 12 is a knob on 0..1 whose default must be RoomSize's default normalized value.
    auto* knob = dynamic_cast<CControl*>(editor.view(12));
    EXPECT_EQ(knob->getMax(), 1.f);
    EXPECT_FLOAT_EQ(knob->getDefaultValue(),
                    static_cast<float>(editor.controller->getParameterObject(RoomSize)->getInfo().defaultNormalizedValue));
}

// Values across 0..1 and close to every step and half step of a list with `steps` steps, in the
// double and in the 32-bit float the processor reads, in ascending order.
std::vector<double> listSweep(int32 steps) {
    // Starts with 401 evenly spaced points i/400, 0.0025 apart.
    std::vector<double> values;
    for (int i = 0; i <= 400; ++i)
        values.push_back(i / 400.0);
    // For steps = 4 the centres are 0, 0.125, 0.25 and so on up to 1 and 1.125. Each centre gets
    // seven offsets and the two floats on either side of its float rounding, so values on both
    // sides of every boundary are tried in both precisions.
    for (int k = 0; k <= steps; ++k)
        for (double centre : {static_cast<double>(k) / steps, (k + 0.5) / steps}) {
            for (double offset : {-1e-4, -1e-6, -1e-9, 0.0, 1e-9, 1e-6, 1e-4})
                values.push_back(centre + offset);
            const auto narrow = static_cast<float>(centre);
            values.push_back(std::nextafter(narrow, -1.f));
            values.push_back(std::nextafter(narrow, 2.f));
        }
    // One wheel step of the Predelay Notes knob and of the Flutter Notes slider, and 0.49.
    for (double v : {0.025, 0.02, 0.49})
        values.push_back(v);
    // Negative offsets at 0, positive offsets at 1 and the half step past 1 fall outside the range
    // and are dropped here.
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0.0 || v > 1.0; }),
                 values.end());
    // std::unique removes only adjacent repeats, so the sort must come first; the result is
    // strictly ascending.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// Each bound string-list parameter is set directly on the controller for every sweep value. After
// one update interval, each of its controls must show the entry that the controller names for the
// value it then holds.
TEST_F(EditorView, ListControlsShowTheEntryTheParameterTextNames) {
    auto textOf = [&](Vst::ParamID id, double normalized) {
        Vst::String128 text{};
        EXPECT_EQ(editor.controller->getParamStringByValue(id, normalized, text), kResultOk);
        return VST3::StringConvert::convert(text, 128);
    };
    // The note menus are shown (and bound) in tempo mode.
    editor.hostSets(FlutterSync, 1.0);
    editor.hostSets(PredelaySync, 1.0);
    std::set<Vst::ParamID> menuIds, buttonIds;
    for (int32 index = 0; index < editor.controller->getParameterCount(); ++index) {
        Vst::ParameterInfo info{};
        editor.controller->getParameterInfo(index, info);
        // Only StringListParameter objects are checked, and a parameter with no binding in the
        // shown templates is skipped.
        if (!dynamic_cast<Vst::StringListParameter*>(editor.controller->getParameterObject(info.id)))
            continue;
        ParameterBinding* binding = editor.editor->getBinding(info.id);
        if (!binding)
            continue;
        SCOPED_TRACE("parameter " + std::to_string(info.id));
        const int32 steps = info.stepCount;
        std::vector<std::string> entries;
        // The texts of all entries at k/steps; for a one-step list these are the texts at 0 and 1,
        // which are used below to check the buttons.
        for (int32 k = 0; k <= steps; ++k)
            entries.push_back(textOf(info.id, static_cast<double>(k) / steps));
        for (double v : listSweep(steps)) {
            editor.controller->setParamNormalized(info.id, v);
            editor.advance(VST3Editor::kUpdateInterval);
            // The stored value is read back rather than using v, so the check holds even where the
            // stored value differs from v.
            const std::string named = textOf(info.id, editor.controller->getParamNormalized(info.id));
            ASSERT_FALSE(binding->getControls().empty());
            for (CControl* control : binding->getControls()) {
                // A menu's current entry must carry that text and must be the ticked one.
                if (auto* menu = dynamic_cast<COptionMenu*>(control)) {
                    menuIds.insert(info.id);
                    ASSERT_NE(menu->getCurrent(), nullptr) << v;
                    ASSERT_EQ(menu->getCurrent()->getTitle(), named) << "at " << v;
                    ASSERT_TRUE(menu->isEntryTicked(menu->getCurrentIndex())) << "at " << v;
                } else {
                    // An on/off or movie button: frame 1 at its maximum, frame 0 at its minimum.
                    buttonIds.insert(info.id);
                    // Buttons appear here only for two-entry lists and must sit at one end, where
                    // the maximum means entry 1.
                    ASSERT_EQ(steps, 1);
                    const float value = control->getValue();
                    ASSERT_TRUE(value == control->getMin() || value == control->getMax()) << "at " << v;
                    ASSERT_EQ(entries[value == control->getMax() ? 1 : 0], named) << "at " << v;
                }
            }
        }
        // The sync parameters go back to 1 so the note menus stay shown and bound for the
        // parameters still to come; every other parameter returns to 0.
        editor.hostSets(info.id, info.id == FlutterSync || info.id == PredelaySync ? 1.0 : 0.0);
    }
    // Exactly these three lists are shown as menus, and at least five as buttons.
    EXPECT_EQ(menuIds, (std::set<Vst::ParamID>{PredelayNotesMenu, FlutterNotesMenu, LoadPreset}));
    EXPECT_GE(buttonIds.size(), 5u);
    EXPECT_TRUE(editor.handler.calls.empty()) << "showing a value sends nothing back";
}

// Four host changes of one parameter made before a tick are held back. The first flush reports 1
// and applies only the last value, 0.9, and a second flush finds nothing pending.
TEST_F(EditorView, HostChangesReachTheControlsOnTheNextTickInOneRedraw) {
    auto* knob = dynamic_cast<CControl*>(editor.view(12));
    const float before = knob->getValue();
    for (double v : {0.1, 0.2, 0.3, 0.9})
        editor.controller->setParamNormalized(RoomSize, v);
    EXPECT_EQ(knob->getValue(), before) << "nothing moves before the tick";
    EXPECT_TRUE(editor.handler.calls.empty());
    EXPECT_EQ(editor.editor->flushParameterChanges(), 1);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.9f);
    EXPECT_EQ(editor.editor->flushParameterChanges(), 0) << "nothing left to do";
    EXPECT_TRUE(editor.handler.calls.empty()) << "a value from the host is not sent back";
}

// Child 37 is the flutter switch container. In tempo mode, the first child of its shown template
// is the control tagged FlutterNotes, the only control in that binding. Back in time mode, that
// binding empties and FlutterTime takes the slot.
TEST_F(EditorView, SwitchContainersFollowTheirTagsAndBindWhatTheyShow) {
    editor.hostSets(FlutterSync, 1.0);
    CView* shown = shownChild(editor.view(37));
    ASSERT_NE(shown, nullptr);
    auto* tempoSlider = dynamic_cast<CControl*>(shownChild(shown, 0));
    ASSERT_NE(tempoSlider, nullptr);
    EXPECT_EQ(tempoSlider->getTag(), FlutterNotes);
    ASSERT_NE(editor.editor->getBinding(FlutterNotes), nullptr);
    EXPECT_EQ(editor.editor->getBinding(FlutterNotes)->getControls().size(), 1u);

    editor.hostSets(FlutterSync, 0.0);
    EXPECT_TRUE(editor.editor->getBinding(FlutterNotes)->getControls().empty()) << "switched-out views are unbound";
    EXPECT_EQ(dynamic_cast<CControl*>(shownChild(shownChild(editor.view(37)), 0))->getTag(), FlutterTime);
}

// Each probe box covers what one switch changes: copyBox follows A/B, flutterBox the flutter sync
// and predelayBox the predelay sync. Every state is compared with the first state, all off: a box
// must change when its switch differs from the reference and stay identical otherwise.
TEST_F(EditorView, RendersAt1xAnd2xInEverySwitchStateShowTheirTemplates) {
    const CRect copyBox(453, 5, 473, 25), flutterBox(152, 396, 367, 426), predelayBox(413, 309, 493, 341);
    const CRect untouched[] = {CRect(382, 121, 442, 181), CRect(72, 125, 112, 308), CRect(230, 80, 360, 110)};
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // first is reset for each scale, so every render is compared only with the reference
        // render of its own scale.
        SharedPointer<COffscreenContext> first;
        SwitchState firstState{};
        for (const SwitchState& state : allSwitchStates()) {
            SCOPED_TRACE(state.name());
            applySwitches(editor, state);
            auto render = editor.render(scale);
            ASSERT_TRUE(render);
            EXPECT_EQ(render->getPixelWidth(), static_cast<int>(kWidth * scale));
            EXPECT_EQ(render->getPixelHeight(), static_cast<int>(kHeight * scale));
            // Each render is kept as a PNG, e.g. state B with flutter sync on and predelay sync
            // off at 2x becomes editor_B_fluttersync_pretime_2x.png.
            render->writePNG(outputPath("editor_" + state.name() + (scale > 1 ? "_2x" : "") + ".png"));
            // Opaque everywhere: the background picture fills the window.
            EXPECT_EQ(render->getPixel(render->getPixelWidth() / 2, 3).alpha, 255);
            if (!first) {
                first = render;
                firstState = state;
                continue;
            }
            struct Probe {
                const CRect& box;
                bool differs;
            };
            for (const Probe& probe : {Probe{copyBox, state.b != firstState.b},
                                       Probe{flutterBox, state.flutterSync != firstState.flutterSync},
                                       Probe{predelayBox, state.predelaySync != firstState.predelaySync}}) {
                // The threshold grows with the box's pixel count: more than 20 differing pixels at
                // 1x and more than 80 at 2x.
                const int changed = differingPixels(*first, *render, probe.box, scale);
                if (probe.differs)
                    EXPECT_GT(changed, static_cast<int>(20 * scale * scale)) << probe.box.left << "," << probe.box.top;
                else
                    EXPECT_EQ(changed, 0) << probe.box.left << "," << probe.box.top;
            }
            // The untouched boxes lie away from the three switched areas and must match the
            // reference in every state.
            for (const CRect& box : untouched)
                EXPECT_EQ(differingPixels(*first, *render, box, scale), 0) << box.left << "," << box.top;
        }
    }
}

// Child 49 opens the splash, and 600 ms of timer time let the fade finish before it is checked and
// rendered. Over the 360 by 280 box of 100800 pixels, more than 10000 must change. A click near
// the window's middle and another 600 ms remove the modal view and restore that box exactly.
TEST_F(EditorView, SplashFadesInOverTheWindowAndOutOnAClick) {
    const auto plain = editor.render(1.0);
    editor.click(centreOf(editor.view(49)));
    editor.advance(600);
    ASSERT_NE(editor.frame()->getModalView(), nullptr) << "the splash is modal";
    for (double scale : {1.0, 2.0}) {
        auto render = editor.render(scale);
        render->writePNG(outputPath(std::string("editor_splash") + (scale > 1 ? "_2x" : "") + ".png"));
    }
    const auto withSplash = editor.render(1.0);
    EXPECT_GT(differingPixels(*plain, *withSplash, CRect(100, 100, 460, 380), 1.0), 10000);

    editor.click(CPoint(280, 240));
    editor.advance(600);
    EXPECT_EQ(editor.frame()->getModalView(), nullptr);
    EXPECT_EQ(differingPixels(*plain, *editor.render(1.0), CRect(100, 100, 460, 380), 1.0), 0);
    EXPECT_TRUE(editor.handler.calls.empty());
}

// Both syncs are on, so the note menus, each the second child of the shown template in containers
// 37 and 39, are present. Each menu opens on a click, its list must lie vertically inside the
// window and change more than 100 pixels of its box, and Escape closes it. Each open and cancel
// leaves a begin/end pair with no perform, in case order.
TEST_F(EditorView, MenusOpenInsideTheWindowAndScrollWhenTaller) {
    editor.hostSets(FlutterSync, 1.0);
    editor.hostSets(PredelaySync, 1.0);
    struct Case {
        const char* name;
        std::function<CView*()> menu;
    };
    for (const Case& c : {Case{"presets", [&] { return editor.view(46); }},
                          Case{"flutter_notes", [&] { return shownChild(shownChild(editor.view(37)), 1); }},
                          Case{"predelay_notes", [&] { return shownChild(shownChild(editor.view(39)), 1); }}}) {
        SCOPED_TRACE(c.name);
        auto* menu = dynamic_cast<COptionMenu*>(c.menu());
        ASSERT_NE(menu, nullptr);
        const auto closed = editor.render(1.0);
        editor.click(centreOf(menu));
        ASSERT_TRUE(menu->isPopupOpen());
        GenericOptionMenu* popup = menu->getPopupView();
        ASSERT_NE(popup, nullptr);
        CRect box = popup->getViewSize();
        EXPECT_GE(box.top, 0.);
        EXPECT_LE(box.bottom, kHeight) << "the list fits the window";
        for (double scale : {1.0, 2.0})
            editor.render(scale)->writePNG(outputPath(std::string("editor_menu_") + c.name + (scale > 1 ? "_2x" : "") + ".png"));
        EXPECT_GT(differingPixels(*closed, *editor.render(1.0), box, 1.0), 100);
        editor.key(VirtualKey::Escape);
        EXPECT_FALSE(menu->isPopupOpen());
    }
    // Opening and cancelling a menu is an empty gesture, as with the library's menus.
    EXPECT_EQ(editor.handler.calls, (std::vector<std::string>{"B31", "E31", "B21", "E21", "B16", "E16"}));
}

// Every control of every switch state, driven by the gesture its class answers, and what the
// host receives.
class EditorControls : public EditorView {
protected:
    // A point where the control is the topmost view taking the mouse; false when covered.
    bool hitPoint(CControl* control, CPoint& where) {
        // Tries the centre first, then points 4 units inside the middle of each edge: for a 40 by
        // 40 control centred at (100,100) these are (100,100), (84,100), (100,84), (116,100) and
        // (100,116). The first point where the deepest mouse-enabled view is the control itself is
        // returned.
        const CPoint centre = centreOf(control);
        const CRect size = control->getViewSize();
        for (const CPoint offset : {CPoint(0, 0), CPoint(-size.getWidth() / 2 + 4, 0), CPoint(0, -size.getHeight() / 2 + 4),
                                    CPoint(size.getWidth() / 2 - 4, 0), CPoint(0, size.getHeight() / 2 - 4)}) {
            CPoint p = centre + offset;
            CView* hit = editor.frame()->getViewAt(p, GetViewOptions().deep().mouseEnabled());
            if (hit == control) {
                where = p;
                return true;
            }
        }
        return false;
    }

    // Drives one control; returns a description of its class for the messages.
    void drive(CControl* control, const CPoint& where) {
        // The handler log is cleared so only this gesture's calls are compared; before is the
        // controller's value ahead of the gesture and decides which way to move.
        const auto id = static_cast<Vst::ParamID>(control->getTag());
        const std::string B = "B" + std::to_string(id), E = "E" + std::to_string(id);
        auto& calls = editor.handler.calls;
        calls.clear();
        const double before = editor.controller->getParamNormalized(id);

        // A kick button sends 1 and then 0 inside a single gesture.
        if (dynamic_cast<CKickButton*>(control)) {
            editor.click(where);
            EXPECT_EQ(calls, (std::vector<std::string>{B, perform(id, 1.0), perform(id, 0.0), E}));
        } else if (dynamic_cast<COnOffButton*>(control) || dynamic_cast<CMovieButton*>(control)) {
            editor.click(where);
            // An on/off or movie button flips from 1 to 0, and from any lower value to 1.
            const double toggled = before >= 1.0 ? 0.0 : 1.0;
            EXPECT_EQ(calls, (std::vector<std::string>{B, perform(id, toggled), E}));
        } else if (dynamic_cast<CKnobBase*>(control) || dynamic_cast<CSliderBase*>(control)) {
            // The wheel direction is chosen by which side of 0.5 the value lies on. The 600 ms
            // advance lets the wheel gesture end, so exactly a begin, one perform of the new value
            // and an end arrive.
            editor.wheel(where, 0., before > 0.5 ? -1. : 1.);
            editor.advance(600); // the wheel gesture's end
            ASSERT_EQ(calls.size(), 3u);
            EXPECT_EQ(calls[0], B);
            EXPECT_EQ(calls[2], E);
            const double after = editor.controller->getParamNormalized(id);
            EXPECT_NE(after, before);
            EXPECT_EQ(calls[1], perform(id, after));
        } else if (auto* menu = dynamic_cast<COptionMenu*>(control)) {
            editor.click(where);
            ASSERT_TRUE(menu->isPopupOpen());
            // The target is the next entry, wrapping around: with 5 entries and index 4 current,
            // the target is 0. The list is scrolled so that row is at its top before its centre is
            // clicked, and the host then gets target/steps, e.g. 2/4 = 0.5.
            const int32_t target = (menu->getCurrentIndex() + 1) % menu->getNbEntries();
            GenericOptionMenu* popup = menu->getPopupView();
            popup->scrollTo(popup->getItemRect(target).top - popup->getViewSize().top);
            const CPoint row = popup->getItemRect(target).getCenter();
            editor.click(row);
            const double steps = editor.editor->getBinding(id)->getInfo().stepCount;
            EXPECT_EQ(calls, (std::vector<std::string>{B, perform(id, target / steps), E}));
        } else if (auto* edit = dynamic_cast<CTextEdit*>(control)) {
            // The target lies in the other half from the current value. Its text is produced and
            // parsed back, and the expected value passes through the binding's control value, so
            // any rounding there is predicted rather than compared against the raw target.
            const double target = before < 0.5 ? 0.75 : 0.25;
            Vst::String128 text{};
            ASSERT_EQ(editor.controller->getParamStringByValue(id, target, text), kResultOk);
            const std::string typed = VST3::StringConvert::convert(text, 128);
            Vst::ParamValue parsed = 0.;
            ASSERT_EQ(editor.controller->getParamValueByString(id, text, parsed), kResultOk);
            const ParameterBinding* binding = editor.editor->getBinding(id);
            const double expected = binding->toNormalized(binding->toControlValue(parsed));
            // A single click followed by a double click starts text editing.
            editor.click(where, MouseButton::Left, {}, 1);
            editor.click(where, MouseButton::Left, {}, 2);
            ASSERT_TRUE(edit->isEditingText());
            // The first click of the double click reaches a knob under a light field: an empty
            // gesture, as with the library.
            if (calls.size() >= 2 && calls[0] == B && calls[1] == E)
                calls.erase(calls.begin(), calls.begin() + 2);
            editor.type(typed);
            editor.key(VirtualKey::Return);
            // When the typed value lands within 1e-9 of the current one, nothing is sent.
            if (std::abs(expected - before) < 1e-9) {
                EXPECT_TRUE(calls.empty());
            } else {
                EXPECT_EQ(calls, (std::vector<std::string>{B, perform(id, expected), E})) << "typed " << typed;
            }
            EXPECT_FALSE(edit->isEditingText());
        } else if (dynamic_cast<CVuMeter*>(control)) {
            // This branch is reached only when a meter is mouse-enabled, since the caller routes
            // mouse-disabled controls away from drive.
            ADD_FAILURE() << "a meter takes the mouse";
        } else {
            // Any class without a gesture here fails the test, naming its dynamic type.
            ADD_FAILURE() << "no gesture for " << typeid(*control).name();
        }
        // Whatever reached the host is what the controller holds, and the controls show it.
        editor.advance(VST3Editor::kUpdateInterval);
        // After one update interval, the control's value mapped to normalized by the binding must
        // equal the controller's value, compared as floats.
        const double now = editor.controller->getParamNormalized(id);
        EXPECT_FLOAT_EQ(editor.editor->getBinding(id)->toNormalized(control->getValue()), static_cast<float>(now));
    }
};

// Together, the two states, everything off and everything on, show both templates of each switch.
// A control is keyed by tag, dynamic class and centre x, so one shown in both states is driven
// once, while two of the same tag and class at different places are driven separately.
TEST_F(EditorControls, EveryControlGivesItsParameterTheEditsTheHostExpects) {
    std::set<std::string> driven;
    std::multiset<int32_t> covered;
    for (const SwitchState& state : {SwitchState{false, false, false}, SwitchState{true, true, true}}) {
        applySwitches(editor, state);
        editor.handler.calls.clear();
        for (CControl* control : editor.controls()) {
            if (control->getTag() < 0)
                continue;
            const std::string key = std::to_string(control->getTag()) + typeid(*control).name() +
                                    std::to_string(static_cast<int>(centreOf(control).x));
            if (driven.count(key))
                continue;
            CPoint where;
            // Mouse-disabled controls, and those without an uncovered hit point, are recorded as
            // covered and only clicked at their centre; for mouse-disabled ones, that click must
            // reach no host call. Each key is recorded once, so a covered control counts once in
            // the multiset.
            if (!control->getMouseEnabled() || !hitPoint(control, where)) {
                covered.insert(control->getTag());
                // Nothing under the mouse reaches a meter's or a covered control's parameter.
                editor.handler.calls.clear();
                editor.click(centreOf(control));
                if (!control->getMouseEnabled()) {
                    EXPECT_TRUE(editor.handler.calls.empty()) << "tag " << control->getTag();
                }
                driven.insert(key);
                continue;
            }
            SCOPED_TRACE("tag " + std::to_string(control->getTag()) + " " + typeid(*control).name());
            drive(control, where);
            driven.insert(key);
            // A click may have switched a template (A/B, sync): the tree is walked again next round.
            if (control->getTag() == AB || control->getTag() == FlutterSync || control->getTag() == PredelaySync)
                applySwitches(editor, state);
        }
    }
    // Only the meters and the freeze picture under its four click areas cannot be reached.
    std::multiset<int32_t> expectedCovered{InputL, InputR,  OutputL,  OutputR,  InputL2,
                                           InputR2, OutputL2, OutputR2, FreezeMode};
    // Each meter tag and FreezeMode must appear exactly once and nothing else, with at least 60
    // distinct controls seen across the two states.
    EXPECT_EQ(covered, expectedCovered);
    EXPECT_GE(driven.size(), 60u);
}

// The drag is a press, eight moves 5 units apart up to 40 units above the start, and a release. It
// must form one gesture whose last perform equals the value the controller ends up with; tag 6 is
// RoomSize's.
TEST_F(EditorControls, DragCtrlClickAndRefusedTextBehaveAsTheLibrarysControls) {
    auto* knob = dynamic_cast<CControl*>(editor.view(12));
    CPoint where;
    ASSERT_TRUE(hitPoint(knob, where));
    auto& calls = editor.handler.calls;

    // A drag: one gesture, several values, the last one held.
    editor.press(where);
    for (int dy = 5; dy <= 40; dy += 5)
        editor.moveTo(where + CPoint(0, -dy));
    editor.release(where + CPoint(0, -40));
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), "B6");
    EXPECT_EQ(calls.back(), "E6");
    EXPECT_EQ(calls[calls.size() - 2], perform(RoomSize, editor.controller->getParamNormalized(RoomSize)));

    // Ctrl+click: the parameter's default (its start value).
    calls.clear();
    Modifiers ctrl;
    ctrl.add(ModifierKey::Control);
    editor.click(where, MouseButton::Left, ctrl);
    const double defaultValue = editor.controller->getParameterObject(RoomSize)->getInfo().defaultNormalizedValue;
    // Only the closing end is checked, not how many performs come before it.
    EXPECT_EQ(calls.back(), "E6");
    EXPECT_NEAR(editor.controller->getParamNormalized(RoomSize), defaultValue, 1e-6);

    // A text that does not parse: nothing reaches the host and the old text shows again.
    auto* field = dynamic_cast<CTextEdit*>(editor.view(25));
    // Child 25 is a text field; after the failed parse it must show the text it had before the
    // gesture.
    ASSERT_TRUE(hitPoint(field, where));
    const std::string oldText = field->getText();
    calls.clear();
    editor.click(where, MouseButton::Left, {}, 1);
    editor.click(where, MouseButton::Left, {}, 2);
    editor.type("not a time");
    editor.key(VirtualKey::Return);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(field->getText(), oldText);

    // Keys reach a focused text edit through the plug-in view (the host's onKeyDown).
    editor.click(where, MouseButton::Left, {}, 2);
    ASSERT_TRUE(field->isEditingText());
    // While the field is editing, a character is consumed by the plug-in view; Escape, passed as a
    // virtual key code, then ends editing.
    EXPECT_EQ(editor.editor->onKeyDown(u'x', 0, 0), kResultTrue);
    EXPECT_EQ(editor.editor->onKeyDown(0, 6 /* Escape */, 0), kResultTrue);
    EXPECT_FALSE(field->isEditingText());
    EXPECT_EQ(editor.editor->onKeyDown(u'x', 0, 0), kResultFalse) << "without a focused view keys stay the host's";
}

// On menus, a ctrl-click opens the list as a plain click does and leaves the value alone. On
// buttons, it acts as a plain click. On knobs and sliders, it resets the value to the default.
TEST_F(EditorControls, CtrlClickOpensMenusAndActsOnButtonsAsAPlainClickButResetsKnobsAndSliders) {
    editor.hostSets(FlutterSync, 1.0);
    editor.hostSets(PredelaySync, 1.0);
    auto& calls = editor.handler.calls;
    Modifiers ctrl;
    ctrl.add(ModifierKey::Control);
    // typeTag is a null pointer that only carries the wanted class. The lambda returns the first
    // control in tree order with that tag and dynamic class, or null.
    auto firstControl = [&](Vst::ParamID id, auto* typeTag) -> CControl* {
        using Wanted = std::remove_pointer_t<decltype(typeTag)>;
        for (CControl* control : editor.controls())
            if (control->getTag() == static_cast<int32_t>(id) && dynamic_cast<Wanted*>(control))
                return control;
        return nullptr;
    };

    // Menus away from their defaults ("Default", "auto", "off"), which a reset would pick.
    for (Vst::ParamID id : {LoadPreset, PredelayNotesMenu, FlutterNotesMenu}) {
        SCOPED_TRACE("menu " + std::to_string(id));
        const int32 steps = editor.editor->getBinding(id)->getInfo().stepCount;
        // Index 3 puts each menu away from its default entry; for ten steps this is 0.3.
        editor.hostSets(id, 3.0 / steps);
        auto* menu = dynamic_cast<COptionMenu*>(firstControl(id, static_cast<COptionMenu*>(nullptr)));
        ASSERT_NE(menu, nullptr);
        CPoint where;
        ASSERT_TRUE(hitPoint(menu, where));
        calls.clear();
        editor.click(where, MouseButton::Left, ctrl);
        ASSERT_TRUE(menu->isPopupOpen()) << "the menu opens as on a plain click";
        EXPECT_EQ(menu->getCurrentIndex(), 3);
        EXPECT_EQ(editor.frame()->getFocusView(), menu->getPopupView()) << "the open list has the keyboard";
        editor.key(VirtualKey::Escape);
        EXPECT_FALSE(menu->isPopupOpen());
        EXPECT_EQ(editor.frame()->getFocusView(), nullptr) << "the keyboard goes back with the list";
        const std::string B = "B" + std::to_string(id), E = "E" + std::to_string(id);
        EXPECT_EQ(calls, (std::vector<std::string>{B, E})) << "no edit reaches the host";
        // The value must come back exactly, compared as doubles, so the cancelled list wrote
        // nothing.
        EXPECT_DOUBLE_EQ(editor.controller->getParamNormalized(id), 3.0 / steps);
        EXPECT_EQ(menu->getCurrentIndex(), 3);
    }

    struct Case {
        const char* name;
        Vst::ParamID id;
        CControl* control;
        double start;
        // What reaches the host after B and before E.
        std::vector<std::string> performs;
    };
    // The defaults are read before the cases are built, because the expected perform strings
    // inside the array are formed from them.
    const double decayDefault = editor.controller->getParameterObject(DecayTime)->getInfo().defaultNormalizedValue;
    const double speakersDefault = editor.controller->getParameterObject(Speakers)->getInfo().defaultNormalizedValue;
    // Start values: 0.9 for the knob and slider, 1.0 so the on/off button toggles to 0, and 0 for
    // the kick button, which fires 1 and then 0.
    const Case cases[] = {
        {"knob resets", Speakers, firstControl(Speakers, static_cast<CKnobBase*>(nullptr)), 0.9,
         {perform(Speakers, speakersDefault)}},
        {"slider resets", DecayTime, firstControl(DecayTime, static_cast<CSliderBase*>(nullptr)), 0.9,
         {perform(DecayTime, decayDefault)}},
        {"on/off button toggles", FreezeEchos, firstControl(FreezeEchos, static_cast<COnOffButton*>(nullptr)), 1.0,
         {perform(FreezeEchos, 0.0)}},
        {"kick button fires", NextPreset, firstControl(NextPreset, static_cast<CKickButton*>(nullptr)), 0.0,
         {perform(NextPreset, 1.0), perform(NextPreset, 0.0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.control, nullptr);
        editor.hostSets(c.id, c.start);
        CPoint where;
        ASSERT_TRUE(hitPoint(c.control, where));
        calls.clear();
        editor.click(where, MouseButton::Left, ctrl);
        // The expected log wraps the case's performs in that parameter's begin and end.
        std::vector<std::string> expected{"B" + std::to_string(c.id)};
        expected.insert(expected.end(), c.performs.begin(), c.performs.end());
        expected.push_back("E" + std::to_string(c.id));
        EXPECT_EQ(calls, expected);
        // No ctrl-click on these controls may leave a modal view open.
        EXPECT_EQ(editor.frame()->getModalView(), nullptr);
    }
}

} // namespace
