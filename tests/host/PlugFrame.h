// The host's window frame around a plug-in's editor view (IPlugFrame): records every size the
// view asks for with resizeView and answers with onSize, as hosts do. Like Ardour, it answers
// Linux::IRunLoop through queryInterface (switchable): the host's own run loop, or a run loop of
// its own that stands for one window's loop and can be taken away with the window.
#pragma once

#include "tests/host/RunLoop.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

#include <functional>
#include <vector>

namespace vst3host {

class PlugFrame final : public Steinberg::IPlugFrame {
public:
    // A frame with a run loop of its own (one window's loop).
    PlugFrame();
    // A frame that answers `runLoop` (the host context's, say); null answers none.
    explicit PlugFrame(RunLoop* runLoop);
    virtual ~PlugFrame();

    // IPlugFrame: records the size, runs the resize hook, then calls the view's onSize.
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

    // Whether queryInterface answers Linux::IRunLoop (on by default).
    void setOffersRunLoop(bool offered) { runLoopOffered = offered; }
    bool offersRunLoop() const { return runLoopOffered && loop; }
    // The run loop the frame answers; its window's loop when the frame made its own.
    RunLoop* runLoop() const { return loop.get(); }

    // Sizes asked for with resizeView, in order.
    const std::vector<Steinberg::ViewRect>& requestedSizes() const { return sizes; }
    // Runs inside resizeView before onSize (a test resizes its parent window here); false
    // refuses the size: resizeView then answers kResultFalse and onSize is not called.
    void setResizeHook(std::function<bool(const Steinberg::ViewRect&)> hook) { resizeHook = std::move(hook); }

    DECLARE_FUNKNOWN_METHODS

private:
    Steinberg::IPtr<RunLoop> loop;
    bool runLoopOffered = true;
    std::vector<Steinberg::ViewRect> sizes;
    std::function<bool(const Steinberg::ViewRect&)> resizeHook;
};

} // namespace vst3host
