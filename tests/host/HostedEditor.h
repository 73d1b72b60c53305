// A plug-in's editor view driven the way a Linux DAW drives it, through the VST 3 interfaces
// only: createView ("editor") on the controller, isPlatformTypeSupported, setFrame, getSize,
// attached to a parent X window as "X11EmbedWindowID", removed, setFrame (null), release.
#pragma once

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <memory>

namespace vst3host {

class HostedEditor {
public:
    // The controller's view of that name; null when it gives none (no editor yet, say).
    static std::unique_ptr<HostedEditor> create(Steinberg::Vst::IEditController& controller,
                                              Steinberg::FIDString name = Steinberg::Vst::ViewType::kEditor);
    ~HostedEditor(); // close() if still open, then the view is released
    HostedEditor(const HostedEditor&) = delete;
    HostedEditor& operator=(const HostedEditor&) = delete;

    Steinberg::IPlugView& view() const { return *plugView; }

    // isPlatformTypeSupported ("X11EmbedWindowID") answered kResultTrue (kResultOk).
    bool supportsX11Embedding() const;
    Steinberg::tresult setFrame(Steinberg::IPlugFrame* frame);
    Steinberg::tresult attach(unsigned long parentWindow);
    Steinberg::tresult remove();
    // getSize; a zero rectangle when the view refuses.
    Steinberg::ViewRect size() const;

    // The whole opening, in Ardour's order: isPlatformTypeSupported, setFrame, getSize,
    // attached. Stops at the first step that fails and returns its result.
    Steinberg::tresult open(Steinberg::IPlugFrame* frame, unsigned long parentWindow);
    // removed (when attached), then setFrame (null) (when a frame is set).
    void close();

    bool isAttached() const { return attached; }
    bool hasFrame() const { return frameSet; }

private:
    explicit HostedEditor(Steinberg::IPlugView* view) : plugView(Steinberg::owned(view)) {}

    Steinberg::IPtr<Steinberg::IPlugView> plugView;
    bool attached = false;
    bool frameSet = false;
};

} // namespace vst3host
