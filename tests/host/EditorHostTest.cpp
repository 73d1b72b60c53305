// The host's side of an editor window: the plug frame, the private X server with its parent
// windows, and the view helper, proved on the echo fixture's small X11 view.
#include "tests/host/HostedEditor.h"
#include "tests/host/LoadedBundle.h"
#include "tests/host/PlugFrame.h"
#include "tests/host/PluginInstance.h"
#include "tests/host/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace vst3host;

namespace {

// Expected size of the echo fixture's view, checked against the view's reported size, the X
// window's width and the height the frame was last asked for.
constexpr int kEchoWidth = 300;
constexpr int kEchoHeight = 200;

// Each test gets a freshly loaded bundle and one plug-in instance; ASSERT_NO_FATAL_FAILURE ends
// SetUp early if loading failed.
class EchoEditor : public LoadedBundle {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(loadBundle(FAULTY_EFFECT_BUNDLE));
        std::string error;
        instance = PluginInstance::create(*module, *host, error);
        ASSERT_TRUE(instance) << error;
    }

    std::unique_ptr<HostedEditor> createView() {
        // Checked with EXPECT so that callers can ASSERT on the returned pointer themselves.
        auto view = HostedEditor::create(*instance->controller());
        EXPECT_TRUE(view);
        return view;
    }

    // Starts the private X server, or skips the test.
    bool startX() {
        std::string why;
        // On failure start() leaves the reason in why, and the caller then skips the test with
        // GTEST_SKIP.
        x = XvfbDisplay::start(why);
        if (!x)
            std::cerr << "skipped: " << why << "\n";
        return static_cast<bool>(x);
    }

    std::unique_ptr<PluginInstance> instance;
    std::unique_ptr<XvfbDisplay> x;
};

// A default-constructed frame has its own loop, a pointer makes it share the host's loop, and
// nullptr gives it none; IRunLoop is answered only while a loop exists and is offered, while
// IPlugFrame is answered in every case.
TEST(PlugFrame, AnswersItsRunLoopOnlyWhileOffered) {
    RunLoop hostLoop;
    struct Case {
        const char* name;
        PlugFrame* frame;
        RunLoop* expected;
    };
    auto ownLoop = owned(new PlugFrame());
    auto sharedLoop = owned(new PlugFrame(&hostLoop));
    auto noLoop = owned(new PlugFrame(nullptr));
    for (const Case& c : {Case{"own loop", ownLoop, ownLoop->runLoop()}, Case{"host's loop", sharedLoop, &hostLoop},
                          Case{"no loop", noLoop, nullptr}}) {
        SCOPED_TRACE(c.name);
        void* answered = nullptr;
        EXPECT_EQ(c.frame->queryInterface(Linux::IRunLoop_iid, &answered), c.expected ? kResultOk : kNoInterface);
        // A refused query leaves answered null, which matches the null expected value of the
        // no-loop case.
        EXPECT_EQ(answered, static_cast<Linux::IRunLoop*>(c.expected));
        if (answered)
            static_cast<Linux::IRunLoop*>(answered)->release();
        c.frame->setOffersRunLoop(false);
        EXPECT_EQ(c.frame->queryInterface(Linux::IRunLoop_iid, &answered), kNoInterface);
        EXPECT_EQ(c.frame->queryInterface(IPlugFrame_iid, &answered), kResultOk);
        static_cast<IPlugFrame*>(answered)->release();
    }
}

// Without a hook the resize is accepted and passed to the view (width 400); the hook then refuses
// width 900, the view keeps 400, and both requests are still recorded.
TEST_F(EchoEditor, ResizeViewIsRecordedAndAnsweredWithOnSizeUnlessRefused) {
    auto view = createView();
    ASSERT_TRUE(view);
    auto frame = owned(new PlugFrame());
    ViewRect bigger(0, 0, 400, 250);
    EXPECT_EQ(frame->resizeView(&view->view(), &bigger), kResultTrue);
    EXPECT_EQ(view->size().getWidth(), 400);

    frame->setResizeHook([](const ViewRect& size) { return size.getWidth() <= 400; });
    ViewRect tooBig(0, 0, 900, 250);
    EXPECT_EQ(frame->resizeView(&view->view(), &tooBig), kResultFalse);
    EXPECT_EQ(view->size().getWidth(), 400) << "a refused size does not reach the view";
    ASSERT_EQ(frame->requestedSizes().size(), 2u);
    EXPECT_EQ(frame->requestedSizes()[1].getWidth(), 900);
}

TEST_F(EchoEditor, ViewIsAskedForByNameAndForX11Embedding) {
    auto view = createView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->supportsX11Embedding());
    EXPECT_EQ(view->size().getWidth(), kEchoWidth);
    // A view asked for under any other name, here "other", is not created.
    EXPECT_EQ(HostedEditor::create(*instance->controller(), "other"), nullptr);
}

TEST(XvfbDisplay, MissingServerIsReportedForTestsToSkip) {
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", "/nonexistent", 1);
    std::string why;
    auto x = XvfbDisplay::start(why);
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_FALSE(x);
    EXPECT_EQ(why, "Xvfb is not installed");
}

// Five open/close rounds on one parent and one frame: each close must remove the window, the
// view's timer and the view's event handler, or the counts checked in the next round would be off.
TEST_F(EchoEditor, OpensInAParentWindowOnTheFramesRunLoopAndLeavesNothingBehind) {
    if (!startX())
        GTEST_SKIP() << "no Xvfb";
    const auto parent = x->createParentWindow(640, 480);
    auto frame = owned(new PlugFrame());
    RunLoop& windowLoop = *frame->runLoop();
    x->watchWith(windowLoop); // the host's own connection is served by the same loop
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        auto view = createView();
        ASSERT_TRUE(view);
        const auto eventsBefore = x->eventCount();
        ASSERT_EQ(view->open(frame, parent), kResultTrue);
        // The new child's notifications reach the host's connection through the run loop.
        for (int wait = 0; wait < 20 && x->eventCount() == eventsBefore; ++wait)
            windowLoop.waitForEvents(100);
        // At least one new event must have reached the host's connection within up to 20 waits of
        // 100 ms.
        EXPECT_GT(x->eventCount(), eventsBefore);
        x->settle(windowLoop);
        const auto children = x->children(parent);
        ASSERT_EQ(children.size(), 1u) << "the editor's window is a child of the parent";
        EXPECT_EQ(x->windowSize(children[0]).width, kEchoWidth);
        // While the view is open: one timer, which is the view's, and two handlers.
        EXPECT_EQ(windowLoop.timerCount(), 1u);
        EXPECT_EQ(windowLoop.eventHandlerCount(), 2u) << "the view's connection and the host's";
        // Moving the clock on by 100 ms makes two callbacks.
        EXPECT_EQ(windowLoop.advance(100), 2) << "the view's timer";

        view->close();
        x->sync();
        // After close and sync the parent has no children, and only the host's own handler,
        // registered by watchWith, remains.
        EXPECT_TRUE(x->children(parent).empty());
        EXPECT_EQ(windowLoop.timerCount(), 0u);
        EXPECT_EQ(windowLoop.eventHandlerCount(), 1u);
        EXPECT_FALSE(view->hasFrame());
    }
    // The frame keeps its resize requests across rounds; the last one asks for the echo view's
    // height.
    ASSERT_FALSE(frame->requestedSizes().empty());
    EXPECT_EQ(frame->requestedSizes().back().getHeight(), kEchoHeight);
    // No X protocol error occurred in any of the five rounds.
    EXPECT_EQ(x->errorCount(), 0);
}

// When the frame offers no run loop, open returns false, no child window appears and the view
// stays unattached.
TEST_F(EchoEditor, FrameWithoutRunLoopGetsNoWindow) {
    if (!startX())
        GTEST_SKIP() << "no Xvfb";
    const auto parent = x->createParentWindow(640, 480);
    auto frame = owned(new PlugFrame());
    frame->setOffersRunLoop(false);
    auto view = createView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->open(frame, parent), kResultFalse);
    x->sync();
    EXPECT_TRUE(x->children(parent).empty());
    EXPECT_FALSE(view->isAttached());
}

} // namespace
