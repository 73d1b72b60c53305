// Hosts that offer their run loop only through an editor's plug frame, one loop per window
// (Ardour): the processor's meter blocks and the mirror of its own changes run while this
// instance's window is open, on that window's loop and no other, and stop without harm when it
// closes. Each case runs on two roads to a window:
//   Editor    - the bundle's editor view, attached to a parent window on a private X server
//               (skipped while the controller has no editor, or without Xvfb);
//   InProcess - the plug-in linked into this test, doing with the controller's run-loop holder
//               what its editor does at setFrame and when its frame goes.
#include "controller/ReverbController.h"
#include "processor/ParameterIds.h"
#include "tests/host/HostedEditor.h"
#include "tests/host/PlugFrame.h"
#include "tests/host/PluginInstance.h"
#include "tests/host/XvfbDisplay.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

extern "C" Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace vst3host;

constexpr int32 kBlockSize = 256;
constexpr double kSampleRate = 48000.0;
constexpr std::uint64_t kTickMs = 10;

// An open window; closing it is its destruction.
struct Window {
    virtual ~Window() = default;
};

class Road {
public:
    virtual ~Road() = default;
    virtual std::unique_ptr<BundleModule> load(std::string& error) = 0;
    // Null, with the reason in `why`, when this road cannot open a window (the test skips).
    virtual std::unique_ptr<Window> open(PluginInstance& instance, PlugFrame& frame, std::string& why) = 0;
};

class EditorRoad : public Road {
public:
    std::unique_ptr<BundleModule> load(std::string& error) override {
        return BundleModule::load(HALLMERE_BUNDLE_PATH, error);
    }

    std::unique_ptr<Window> open(PluginInstance& instance, PlugFrame& frame, std::string& why) override {
        auto view = HostedEditor::create(*instance.controller());
        if (!view) {
            why = "the controller has no editor yet";
            return nullptr;
        }
        if (!x && !(x = XvfbDisplay::start(why)))
            return nullptr;
        const ViewRect size = view->size();
        const auto parent = x->createParentWindow(size.getWidth(), size.getHeight());
        if (view->open(&frame, parent) != kResultTrue) {
            why = "the editor did not open";
            x->destroyWindow(parent);
            return nullptr;
        }
        return std::make_unique<EditorWindow>(std::move(view), *x, parent);
    }

private:
    struct EditorWindow : Window {
        EditorWindow(std::unique_ptr<HostedEditor> viewIn, XvfbDisplay& xIn, XvfbDisplay::WindowId parentIn)
            : view(std::move(viewIn)), x(xIn), parent(parentIn) {}
        ~EditorWindow() override {
            view.reset(); // removed, setFrame (null), released
            x.destroyWindow(parent);
        }
        std::unique_ptr<HostedEditor> view;
        XvfbDisplay& x;
        XvfbDisplay::WindowId parent;
    };
    std::unique_ptr<XvfbDisplay> x;
};

class InProcessRoad : public Road {
public:
    std::unique_ptr<BundleModule> load(std::string&) override {
        return BundleModule::inProcess(GetPluginFactory(), "in process");
    }

    std::unique_ptr<Window> open(PluginInstance& instance, PlugFrame& frame, std::string& why) override {
        auto* controller = dynamic_cast<MyCompanyName::ReverbController*>(instance.controller());
        if (!controller) {
            why = "not our controller";
            return nullptr;
        }
        auto window = std::make_unique<HolderWindow>(controller->getInstanceRunLoop());
        window->holder->offerFrame(window.get(), &frame);
        return window;
    }

private:
    struct HolderWindow : Window {
        explicit HolderWindow(std::shared_ptr<Linux::InstanceRunLoop> holderIn) : holder(std::move(holderIn)) {}
        ~HolderWindow() override { holder->withdrawFrame(this); }
        std::shared_ptr<Linux::InstanceRunLoop> holder;
    };
};

struct RoadCase {
    const char* name;
    std::function<std::unique_ptr<Road>()> make;
};
void PrintTo(const RoadCase& road, std::ostream* out) { *out << road.name; }

class WindowRunLoop : public ::testing::TestWithParam<RoadCase> {
protected:
    void SetUp() override {
        road = GetParam().make();
        std::string error;
        module = road->load(error);
        ASSERT_TRUE(module) << error;
    }
    void TearDown() override {
        // Windows close before their instances end, as in a DAW.
        windows.clear();
        instances.clear();
    }

    // An instance in a host whose context offers no run loop, processing.
    PluginInstance& addInstance() {
        auto host = owned(new HostContext());
        host->setOffersRunLoop(false);
        hosts.push_back(host);
        std::string error;
        auto instance = PluginInstance::createProcessingStereo(*module, *host, kSampleRate, kBlockSize, error);
        EXPECT_TRUE(instance) << error;
        instances.push_back(std::move(instance));
        return *instances.back();
    }

    // Opens a window of `instance` on `frame`; false when this road cannot (the test skips).
    bool openWindow(PluginInstance& instance, PlugFrame& frame) {
        auto window = road->open(instance, frame, skipReason);
        if (!window)
            return false;
        windows.push_back(std::move(window));
        return true;
    }

    // Plays `blocks` blocks at `level` into the instance, with `loop` (a window's, or the
    // host's) moving on by one tick after each, as a host's main loop runs beside its audio.
    // The host's own loop is the one Ardour's context does not offer.
    static void play(PluginInstance& instance, RunLoop& loop, float level, int blocks = 12) {
        for (int b = 0; b < blocks; ++b) {
            instance.inputs().fill(level);
            ASSERT_EQ(instance.process(kBlockSize), kResultOk);
            loop.advance(kTickMs);
        }
    }
    static void command(PluginInstance& instance, ParamID id) { instance.inputChanges().add(id, 0, 1.0); }

    static int blockMessages(PluginInstance& instance) {
        return instance.proxyToController()->messageCount("DataExchange");
    }
    static double inputMeter(PluginInstance& instance) {
        return instance.controller()->getParamNormalized(InputL);
    }
    static std::size_t performed(PluginInstance& instance) {
        return instance.componentHandler().count(EditRecord::Kind::Perform);
    }

    std::unique_ptr<Road> road;
    std::unique_ptr<BundleModule> module;
    std::vector<IPtr<HostContext>> hosts;
    std::vector<std::unique_ptr<PluginInstance>> instances;
    std::vector<std::unique_ptr<Window>> windows;
    std::string skipReason;
};

TEST_P(WindowRunLoop, MetersAndProcessorChangesRunWhileAWindowIsOpen) {
    PluginInstance& instance = addInstance();
    auto frame = owned(new PlugFrame());
    RunLoop& hostLoop = instance.host().runLoop();

    // No window: nothing carries the blocks.
    command(instance, NextPreset);
    play(instance, hostLoop, 0.5f);
    EXPECT_EQ(blockMessages(instance), 0);
    EXPECT_EQ(performed(instance), 0u);

    if (!openWindow(instance, *frame))
        GTEST_SKIP() << skipReason;
    play(instance, *frame->runLoop(), 0.5f);
    EXPECT_GT(blockMessages(instance), 0);
    EXPECT_GT(inputMeter(instance), 0.6) << "the meters follow the input";
    EXPECT_GT(performed(instance), 0u) << "the preset loaded before the window opened is reported";

    // The window closes and its loop goes with it: nothing is left on that loop.
    windows.clear();
    EXPECT_EQ(frame->runLoop()->timerCount(), 0u);
    EXPECT_EQ(frame->runLoop()->eventHandlerCount(), 0u);
    frame = nullptr;
    const int messagesWhenClosed = blockMessages(instance);
    const auto editsWhenClosed = performed(instance);
    command(instance, NextPreset);
    play(instance, hostLoop, 0.0f);
    EXPECT_EQ(blockMessages(instance), messagesWhenClosed);
    EXPECT_EQ(performed(instance), editsWhenClosed);

    // A new window picks up what happened meanwhile.
    auto again = owned(new PlugFrame());
    ASSERT_TRUE(openWindow(instance, *again));
    play(instance, *again->runLoop(), 0.0f);
    EXPECT_GT(blockMessages(instance), messagesWhenClosed);
    EXPECT_GT(performed(instance), editsWhenClosed);
}

TEST_P(WindowRunLoop, EachInstanceUsesOnlyItsOwnWindowsLoop) {
    PluginInstance& first = addInstance();
    PluginInstance& second = addInstance();
    auto firstFrame = owned(new PlugFrame());
    auto secondFrame = owned(new PlugFrame());
    if (!openWindow(first, *firstFrame))
        GTEST_SKIP() << skipReason;
    ASSERT_TRUE(openWindow(second, *secondFrame));

    // The second window's loop never carries the first instance's blocks.
    play(first, *secondFrame->runLoop(), 0.5f);
    EXPECT_EQ(blockMessages(first), 0);
    play(first, *firstFrame->runLoop(), 0.5f);
    play(second, *secondFrame->runLoop(), 0.5f);
    EXPECT_GT(blockMessages(first), 0);
    EXPECT_GT(blockMessages(second), 0);

    // The first window closes and its loop is gone; the second goes on.
    windows.front().reset();
    EXPECT_EQ(firstFrame->runLoop()->timerCount(), 0u);
    EXPECT_EQ(firstFrame->runLoop()->eventHandlerCount(), 0u);
    firstFrame = nullptr;
    const int firstMessages = blockMessages(first);
    const int secondMessages = blockMessages(second);
    play(first, *secondFrame->runLoop(), 0.0f);
    play(second, *secondFrame->runLoop(), 0.0f, 4);
    const double quiet = inputMeter(second);
    play(second, *secondFrame->runLoop(), 1.0f, 4);
    EXPECT_EQ(blockMessages(first), firstMessages);
    EXPECT_GT(blockMessages(second), secondMessages);
    EXPECT_GT(inputMeter(second), quiet) << "the second instance's meters still move";
}

std::string roadName(const ::testing::TestParamInfo<RoadCase>& road) { return road.param.name; }

INSTANTIATE_TEST_SUITE_P(Roads, WindowRunLoop,
                         ::testing::Values(RoadCase{"Editor", [] { return std::make_unique<EditorRoad>(); }},
                                           RoadCase{"InProcess", [] { return std::make_unique<InProcessRoad>(); }}),
                         roadName);

} // namespace
