// The bundle's editor in a window, driven as a Linux DAW drives it: the test host's plug frame
// with a run loop of its own (one window's loop, as Ardour gives), a parent window on a private
// X server, input made with XTest, and the host's recording component handler. Skipped where
// Xvfb or XTest is missing.
#include "tests/editor/EditorTestSupport.h"

#include "processor/ParameterIds.h"
#include "tests/host/HostedEditor.h"
#include "tests/host/PlugFrame.h"
#include "tests/host/PluginInstance.h"
#include "tests/host/XvfbDisplay.h"
#include "tests/ui/x11/X11TestSupport.h"
#include "ui/lib/controls/coptionmenu.h"
#include "ui/lib/platform/common/genericoptionmenu.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace vst3host;
using VSTGUI::CColor;
using VSTGUI::test::XProbe;

namespace {

// The editor's size in pixels at scale 1. Every window-size check compares against these numbers,
// and the 2x test compares against twice them.
constexpr int kWidth = 564;
constexpr int kHeight = 475;
constexpr int32 kBlockSize = 256;
// These are X keysyms handed to XTest taps. For a Latin-1 key such as 'q', the keysym equals the
// character code, so the character itself serves.
constexpr unsigned long kKeyReturn = 0xff0d; // XK_Return
constexpr unsigned long kKeyEscape = 0xff1b; // XK_Escape
constexpr unsigned long kKeyQ = 'q';

// A rectangle in the editor window's pixels, given by its top-left corner, width and height.
struct Box {
    int x, y, w, h;
};

// Counts the pixels in the box whose red, green and blue differences, summed, exceed 24. For
// example, red 100 against 120 plus green 50 against 55 gives 25, which counts. A lone 20-step
// change does not. The box has to lie inside both captures.
int differingPixels(const XProbe::Image& a, const XProbe::Image& b, const Box& box) {
    int count = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) {
            const CColor p = a.at(x, y), q = b.at(x, y);
            if (std::abs(p.red - q.red) + std::abs(p.green - q.green) + std::abs(p.blue - q.blue) > 24)
                ++count;
        }
    return count;
}

// Flattens the handler's records into one space-separated string. A begin becomes "B<id>", a
// perform is written by editor_test::perform, an end becomes "E<id>", and other kinds are dropped.
// A whole click therefore reads like "B1 P1=1.000000 E1 ", trailing space included, so tests can
// compare whole strings.
std::string describe(const std::vector<EditRecord>& records) {
    std::string out;
    for (const EditRecord& r : records) {
        switch (r.kind) {
            case EditRecord::Kind::Begin: out += "B" + std::to_string(r.id) + " "; break;
            case EditRecord::Kind::Perform: out += editor_test::perform(r.id, r.value) + " "; break;
            case EditRecord::Kind::End: out += "E" + std::to_string(r.id) + " "; break;
            default: break;
        }
    }
    return out;
}

// Each test gets its own X server, an XTest probe on it and the loaded bundle. The test is skipped
// when the server or XTest cannot be had. TearDown drops every opened editor before the instances
// and fails the test on any X protocol error.
class EditorWindow : public ::testing::Test {
protected:
    // One opened editor: its view, the parent window the test made, and the editor's own child
    // window. The child window is 0 when none appeared.
    struct Opened {
        std::unique_ptr<HostedEditor> view;
        XvfbDisplay::WindowId parent = 0;
        XvfbDisplay::WindowId window = 0;
    };

    void SetUp() override {
        std::string why;
        x = XvfbDisplay::start(why);
        if (!x)
            GTEST_SKIP() << why;
        // The probe connects by the server's display name, so the server has to be started first.
        probe = XProbe::open(x->name());
        if (!probe)
            GTEST_SKIP() << "no XTest";
        module = BundleModule::load(HALLMERE_BUNDLE_PATH, why);
        ASSERT_TRUE(module) << why;
    }

    void TearDown() override {
        // Views go before the instances whose controllers they were created from.
        opened.clear();
        instances.clear();
        if (x) {
            EXPECT_EQ(x->errorCount(), 0);
        }
    }

    // An instance in a host whose context offers no run loop (Ardour), processing.
    PluginInstance& addInstance() {
        // With no run loop offered by the context, the editor's timers and X handlers land on the
        // plug frame's run loop, which is where the tests count them.
        auto host = owned(new HostContext());
        host->setOffersRunLoop(false);
        // Kept for the test's whole run, since the instance is built on a reference to this
        // context.
        hosts.push_back(host);
        std::string error;
        auto instance = PluginInstance::createProcessingStereo(*module, *host, 48000.0, kBlockSize, error);
        EXPECT_TRUE(instance) << error;
        instances.push_back(std::move(instance));
        return *instances.back();
    }

    // Creates the view, gives it a fresh parent window of the editor's size, opens it and settles.
    // It then expects exactly one child of the parent, which is the editor's window. If the view
    // was not created or no child appeared, the window comes back as 0.
    Opened open(PluginInstance& instance, PlugFrame& frame) {
        Opened o;
        o.view = HostedEditor::create(*instance.controller());
        EXPECT_TRUE(o.view);
        if (!o.view)
            return o;
        o.parent = x->createParentWindow(kWidth, kHeight);
        EXPECT_EQ(o.view->open(&frame, o.parent), kResultTrue);
        settle(frame);
        const auto children = x->children(o.parent);
        EXPECT_EQ(children.size(), 1u);
        o.window = children.empty() ? 0 : children[0];
        return o;
    }

    // The editor of an instance opened in a new window (kept until the test ends); its id, 0
    // when it did not open.
    XvfbDisplay::WindowId openWindow(PluginInstance& instance, PlugFrame& frame) {
        opened.push_back(open(instance, frame));
        return opened.back().window;
    }

    // Zeroing the view and the parent makes a second close do nothing. The window id is left as it
    // was.
    void close(Opened& o) {
        if (o.view)
            o.view->close();
        o.view.reset();
        if (o.parent)
            x->destroyWindow(o.parent);
        o.parent = 0;
    }

    // The frame's loop runs on: timers (the editor's update tick) and the window's events.
    void settle(PlugFrame& frame, int ticks = 3) {
        // Each tick handles the pending X events and then moves the loop's clock 40 ms so due
        // timers fire; the default of 3 ticks covers 120 ms. The last settle handles events those
        // timers caused. With ticks = 0 only pending events are handled, so each XTest step is
        // seen before the next one.
        for (int i = 0; i < ticks; ++i) {
            x->settle(*frame.runLoop());
            frame.runLoop()->advance(40);
        }
        x->settle(*frame.runLoop());
    }

    // Feeds a constant level for the given number of blocks, moving the loop's clock 10 ms after
    // each block. It then settles so the editor's tick redraws what the processor reported. A
    // failed process call ends only this helper.
    void play(PluginInstance& instance, PlugFrame& frame, float level, int blocks) {
        for (int b = 0; b < blocks; ++b) {
            instance.inputs().fill(level);
            ASSERT_EQ(instance.process(kBlockSize), kResultOk);
            frame.runLoop()->advance(10);
        }
        settle(frame);
    }

    void clickAt(PlugFrame& frame, XvfbDisplay::WindowId window, int px, int py) {
        // The motion is settled on its own so the editor sees the pointer arrive before the button
        // goes down.
        probe->moveTo(window, px, py);
        settle(frame, 0);
        probe->click(1);
        settle(frame);
    }

    std::unique_ptr<XvfbDisplay> x;
    std::unique_ptr<XProbe> probe;
    std::unique_ptr<BundleModule> module;
    std::vector<IPtr<HostContext>> hosts;
    std::vector<std::unique_ptr<PluginInstance>> instances;
    std::vector<Opened> opened;
};

// One frame and one parent are reused for fifty rounds. While open, the editor must hold at least
// one timer and exactly two handlers; once closed it must leave no child, timer or handler, so a
// leak would show up from round one on.
TEST_F(EditorWindow, OpensAndClosesFiftyTimesLeavingNoWindowHandlerOrTimer) {
    PluginInstance& instance = addInstance();
    auto frame = owned(new PlugFrame());
    const auto parent = x->createParentWindow(kWidth, kHeight);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        auto view = HostedEditor::create(*instance.controller());
        ASSERT_TRUE(view);
        EXPECT_EQ(view->size().getWidth(), kWidth);
        EXPECT_EQ(view->size().getHeight(), kHeight);
        ASSERT_EQ(view->open(frame, parent), kResultTrue);
        x->settle(*frame->runLoop());
        ASSERT_EQ(x->children(parent).size(), 1u);
        EXPECT_EQ(x->windowSize(x->children(parent)[0]).width, kWidth);
        EXPECT_GE(frame->runLoop()->timerCount(), 1u) << "the update tick";
        EXPECT_EQ(frame->runLoop()->eventHandlerCount(), 2u) << "the X connection and its wake-up";
        // Lets the update tick run while the editor is open before closing it.
        frame->runLoop()->advance(100);
        view->close();
        // Makes the server finish the window's destruction before its children are listed.
        x->sync();
        EXPECT_TRUE(x->children(parent).empty());
        EXPECT_EQ(frame->runLoop()->timerCount(), 0u);
        EXPECT_EQ(frame->runLoop()->eventHandlerCount(), 0u);
    }
}

// Each case acts on the real window through XTest and checks the string that describe builds from
// the handler's records. The cases run in order on one instance, so each starts from the state the
// last one left.
TEST_F(EditorWindow, XTestInputGivesTheHostExactlyTheEditSequences) {
    PluginInstance& instance = addInstance();
    auto frame = owned(new PlugFrame());
    const auto window = openWindow(instance, *frame);
    ASSERT_NE(window, 0u);
    RecordingComponentHandler& handler = instance.componentHandler();
    IEditController& controller = *instance.controller();
    int messagesBefore = 0;
    // Counts the processor-bound edit messages sent since the current case began; the baseline is
    // reset in the loop below.
    const auto editMessages = [&] { return instance.proxyToComponent()->messageCount("EditorEdit") - messagesBefore; };
    // Where the presets menu's second entry opens (the same list as off-screen).
    VSTGUI::CPoint secondPreset;
    {
        editor_test::EditorHarness offscreen;
        ASSERT_NE(offscreen.editor, nullptr);
        // In the off-screen harness, view 46 is the presets menu. Clicking its centre opens the
        // list, and the centre of item 1, the second entry, is used as the click point in the real
        // window.
        auto* menu = dynamic_cast<VSTGUI::COptionMenu*>(offscreen.view(46));
        offscreen.click(editor_test::centreOf(menu));
        ASSERT_TRUE(menu->isPopupOpen());
        secondPreset = menu->getPopupView()->getItemRect(1).getCenter();
    }

    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<void(const std::string&)> check;
    };
    const std::vector<Case> cases{
        // Parameters hosts do not take go to the processor as one message, not to the host; the
        // processor takes it at once, and the host hears of the preset's values as reports
        // (single edits without a gesture), never of the command or of Load Preset.
        {"kick button (next preset)", [&] { clickAt(*frame, window, 266, 55); },
         [&](const std::string& got) {
             // A preset change reaches the host only as plain performs, so neither a begin nor an
             // end may appear anywhere.
             EXPECT_EQ(got.find('B'), std::string::npos) << got;
             EXPECT_EQ(got.find('E'), std::string::npos) << got;
             EXPECT_EQ(got.find("P" + std::to_string(NextPreset) + "="), std::string::npos) << got;
             EXPECT_EQ(got.find("P" + std::to_string(LoadPreset) + "="), std::string::npos) << got;
             EXPECT_NE(got.find("P" + std::to_string(DecayTime) + "="), std::string::npos) << got;
             EXPECT_EQ(editMessages(), 1);
         }},
        {"knob drag (room size)",
         [&] {
             probe->moveTo(window, 388, 256);
             settle(*frame, 0);
             probe->button(1, true);
             settle(*frame, 0);
             // Moves up 5 px at a time to 30 px, settling after each step so every move arrives as
             // its own motion event.
             for (int dy = 5; dy <= 30; dy += 5) {
                 probe->moveTo(window, 388, 256 - dy);
                 settle(*frame, 0);
             }
             probe->button(1, false);
             settle(*frame);
         },
         [&](const std::string& got) {
             // The drag must be one gesture on id 6, whose last perform before the end carries the
             // controller's final value.
             EXPECT_EQ(got.substr(0, 3), "B6 ");
             EXPECT_EQ(got.substr(got.size() - 3), "E6 ");
             EXPECT_NE(got.find(editor_test::perform(RoomSize, controller.getParamNormalized(RoomSize)) + " E6 "),
                       std::string::npos);
         }},
        {"slider click (decay time)", [&] { clickAt(*frame, window, 92, 160); },
         [&](const std::string& got) {
             EXPECT_EQ(got, "B4 " + editor_test::perform(DecayTime, controller.getParamNormalized(DecayTime)) + " E4 ");
         }},
        {"wheel up on a knob (speakers)",
         [&] {
             probe->moveTo(window, 388, 151);
             settle(*frame, 0);
             // In X, button 4 is a wheel step up.
             probe->click(4);
             settle(*frame);
             frame->runLoop()->advance(600); // the wheel gesture ends after 500 ms
             settle(*frame);
         },
         [&](const std::string& got) {
             EXPECT_EQ(got, "B12 " + editor_test::perform(Speakers, controller.getParamNormalized(Speakers)) + " E12 ");
         }},
        {"menu entry (presets)",
         [&] {
             clickAt(*frame, window, 163, 55);
             clickAt(*frame, window, static_cast<int>(secondPreset.x), static_cast<int>(secondPreset.y));
         },
         [&](const std::string& got) {
             // Choosing an entry tells the host nothing and sends exactly one message to the
             // processor.
             EXPECT_EQ(got, "");
             EXPECT_EQ(editMessages(), 1);
         }},
        {"text edit (decay time)",
         [&] {
             probe->moveTo(window, 92, 325);
             settle(*frame, 0);
             // Two clicks in a row open the field for typing. The typed '2' is then committed by
             // Return.
             probe->click(1);
             probe->click(1);
             settle(*frame);
             probe->tap('2');
             probe->tap(kKeyReturn);
             settle(*frame);
         },
         [&](const std::string& got) {
             // The expected value comes from the controller's own parsing of "2", not from a fixed
             // number.
             String128 two{'2', 0};
             ParamValue parsed = 0;
             ASSERT_EQ(controller.getParamValueByString(DecayTime, two, parsed), kResultOk);
             EXPECT_EQ(got, "B4 " + editor_test::perform(DecayTime, parsed) + " E4 ");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler.clearRecords();
        messagesBefore = instance.proxyToComponent()->messageCount("EditorEdit");
        c.act();
        c.check(describe(handler.records()));
    }
}

TEST_F(EditorWindow, AnOpenMenuHasTheKeyboardSoEscapeClosesItWhileTheHostsWindowHasTheFocus) {
    PluginInstance& instance = addInstance();
    auto frame = owned(new PlugFrame());
    const auto window = openWindow(instance, *frame);
    ASSERT_NE(window, 0u);
    RecordingComponentHandler& handler = instance.componentHandler();
    // The host's own window has the keyboard (as Ardour's has) and hears what reaches it; a
    // small one in a corner (like a toolkit's focus window), off the editor's controls.
    const auto hostWindow = probe->createWindow(1, 1);
    probe->setInputFocus(hostWindow);
    probe->listenForKeys(hostWindow);
    ASSERT_EQ(probe->inputFocus(), hostWindow);

    // Load Preset edits go to the processor as a message, never to the host.
    const auto presetEdits = [&] { return instance.proxyToComponent()->messageCount("EditorEdit"); };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        handler.clearRecords();
        clickAt(*frame, window, 163, 55); // the presets menu
        // While the list is open, the editor's window must hold the keyboard focus.
        EXPECT_EQ(probe->inputFocus(), window) << "the open list takes the keyboard";
        const int heardBefore = probe->keyPressesHeard();
        probe->tap(kKeyEscape);
        settle(*frame);
        EXPECT_EQ(presetEdits(), 0) << "Escape closes the list, choosing nothing";
        EXPECT_EQ(describe(handler.records()), "");
        EXPECT_EQ(probe->keyPressesHeard(), heardBefore) << "Escape did not reach the host";
        EXPECT_EQ(probe->inputFocus(), hostWindow) << "the host gets its keyboard back";

        // Closed, the keys are the host's again.
        probe->moveTo(window, 300, 200);
        probe->tap(kKeyQ);
        settle(*frame);
        EXPECT_EQ(probe->keyPressesHeard(), heardBefore + 1);
    }
    // A click on an entry also gives the keyboard back.
    clickAt(*frame, window, 163, 55);
    EXPECT_EQ(probe->inputFocus(), window);
    clickAt(*frame, window, 20, 460); // outside the list
    EXPECT_EQ(probe->inputFocus(), hostWindow);
    // LoadPreset still at 0 shows that the outside click chose nothing.
    EXPECT_EQ(instance.controller()->getParamNormalized(LoadPreset), 0.0);
    probe->destroyWindow(hostWindow);
}

// A scale factor of 0 is refused. Scale 2 doubles the size before opening, so the parent is made
// twice as large. Returning to scale 1 while open must go through the frame's resize request and
// shrink the real window.
TEST_F(EditorWindow, ContentScaleDoublesTheWindowAndItsPictures) {
    PluginInstance& instance = addInstance();
    auto frame = owned(new PlugFrame());
    auto view = HostedEditor::create(*instance.controller());
    ASSERT_TRUE(view);
    IPlugViewContentScaleSupport* scaling = nullptr;
    ASSERT_EQ(view->view().queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scaling)),
              kResultOk);
    EXPECT_EQ(scaling->setContentScaleFactor(0.f), kResultFalse);
    ASSERT_EQ(scaling->setContentScaleFactor(2.f), kResultTrue);
    EXPECT_EQ(view->size().getWidth(), 2 * kWidth) << "sizes are device pixels";
    const auto parent = x->createParentWindow(2 * kWidth, 2 * kHeight);
    ASSERT_EQ(view->open(frame, parent), kResultTrue);
    settle(*frame);
    const auto window = x->children(parent).at(0);
    EXPECT_EQ(x->windowSize(window).width, 2 * kWidth);
    EXPECT_EQ(x->windowSize(window).height, 2 * kHeight);
    probe->capture(window).writePNG(editor_test::outputPath("window_screenshot_2x.png"));

    // Back to 1x while open: the host is asked for the smaller size.
    ASSERT_EQ(scaling->setContentScaleFactor(1.f), kResultTrue);
    settle(*frame);
    // The frame records each size the editor asked the host for; the last one must be the 1x
    // width.
    ASSERT_FALSE(frame->requestedSizes().empty());
    EXPECT_EQ(frame->requestedSizes().back().getWidth(), kWidth);
    EXPECT_EQ(x->windowSize(window).width, kWidth);
    // Drops the reference queryInterface added.
    scaling->release();
    view->close();
    x->destroyWindow(parent);
}

TEST_F(EditorWindow, HostChangesMoveControlsAndSwapTemplatesAndMetersFollowTheAudio) {
    PluginInstance& instance = addInstance();
    auto frame = owned(new PlugFrame());
    const auto window = openWindow(instance, *frame);
    ASSERT_NE(window, 0u);
    // These are regions in window pixels: the room-size knob, the flutter area whose template
    // swaps, and the input meters down the left edge.
    const Box knob{382, 226, 60, 60}, flutter{152, 396, 215, 30}, meters{0, 30, 32, 445};

    const auto before = probe->capture(window);
    instance.controller()->setParamNormalized(RoomSize, 0.95);
    instance.controller()->setParamNormalized(FlutterSync, 1.0);
    // Eight ticks, 320 ms of timers, give the update tick time to redraw after host-side changes.
    settle(*frame, 8);
    const auto after = probe->capture(window);
    EXPECT_GT(differingPixels(before, after, knob), 20) << "the knob moved";
    EXPECT_GT(differingPixels(before, after, flutter), 40) << "the flutter template was swapped";
    EXPECT_TRUE(instance.componentHandler().records().empty()) << "nothing is sent back";

    play(instance, *frame, 0.5f, 20);
    const auto playing = probe->capture(window);
    EXPECT_GT(differingPixels(after, playing, meters), 500) << "the input meters light up";
}

TEST_F(EditorWindow, SecondInstanceKeepsWorkingWhenTheFirstWindowCloses) {
    PluginInstance& first = addInstance();
    PluginInstance& second = addInstance();
    auto firstFrame = owned(new PlugFrame());
    auto secondFrame = owned(new PlugFrame());
    opened.push_back(open(first, *firstFrame));
    opened.push_back(open(second, *secondFrame));
    const auto window = opened.back().window;
    ASSERT_NE(window, 0u);

    close(opened.front());
    EXPECT_EQ(firstFrame->runLoop()->timerCount(), 0u);
    EXPECT_EQ(firstFrame->runLoop()->eventHandlerCount(), 0u);
    // Releasing the frame after its editor closed must not disturb the second editor.
    firstFrame = nullptr;

    const auto quiet = probe->capture(window);
    play(second, *secondFrame, 0.5f, 20);
    EXPECT_GT(differingPixels(quiet, probe->capture(window), Box{0, 30, 32, 445}), 500) << "its meters move";
    second.componentHandler().clearRecords();
    clickAt(*secondFrame, window, 170, 15); // bypass
    // The bypass click must be exactly one gesture on id 1 ending at 1.
    EXPECT_EQ(describe(second.componentHandler().records()), "B1 P1=1.000000 E1 ");
}

TEST_F(EditorWindow, ScreenshotMatchesTheOffscreenRender) {
    PluginInstance& instance = addInstance();
    auto frame = owned(new PlugFrame());
    const auto window = openWindow(instance, *frame);
    ASSERT_NE(window, 0u);
    const auto shot = probe->capture(window);
    ASSERT_EQ(shot.width, kWidth);
    shot.writePNG(editor_test::outputPath("window_screenshot.png"));

    // The same values off-screen as in the instance (its controller took the processor's state).
    editor_test::EditorHarness offscreen;
    ASSERT_NE(offscreen.editor, nullptr);
    // Copies every id from 0 through OutputR2 so both renders show the same values.
    for (ParamID id = 0; id <= OutputR2; ++id)
        offscreen.controller->setParamNormalized(id, instance.controller()->getParamNormalized(id));
    // Runs the harness's timers for 500 ms so animated parts reach the same state as the real
    // window.
    offscreen.advance(500);
    const auto render = offscreen.render(1.0);
    int compared = 0, differing = 0;
    // Samples every 13th row and every 17th column from 2, which gives 37 rows × 34 columns = 1258
    // pixels. The summed channel tolerance is 12, half that of differingPixels.
    for (int y = 2; y < kHeight; y += 13)
        for (int px = 2; px < kWidth; px += 17) {
            const CColor a = shot.at(px, y), b = render->getPixel(px, y);
            ++compared;
            if (std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue) > 12) {
                ++differing;
                std::cerr << "differs at " << px << "," << y << "\n";
            }
        }
    EXPECT_GT(compared, 1000);
    EXPECT_EQ(differing, 0) << "of " << compared << " probe pixels";
}

} // namespace
