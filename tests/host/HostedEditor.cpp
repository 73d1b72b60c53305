/*
 * Wraps a plug-in's editor view and drives it through the VST 3 calls a Linux host makes. create
 * asks the controller for a view and returns null when it gives none. open runs four steps in
 * order and stops at the first failure: platform check, setFrame, getSize, attached. The attached
 * and frameSet flags record which of those steps succeeded, so close and the destructor undo only
 * those steps, in reverse order.
 */
#include "tests/host/HostedEditor.h"

using namespace Steinberg;

namespace vst3host {

std::unique_ptr<HostedEditor> HostedEditor::create(Vst::IEditController& controller, FIDString name) {
    IPlugView* view = controller.createView(name);
    if (!view)
        return nullptr;
    // The constructor adopts the reference that createView returned, so the view is released when
    // this object goes.
    return std::unique_ptr<HostedEditor>(new HostedEditor(view));
}

HostedEditor::~HostedEditor() { close(); }

bool HostedEditor::supportsX11Embedding() const {
    return plugView->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) == kResultTrue;
}

tresult HostedEditor::setFrame(IPlugFrame* frame) {
    const tresult result = plugView->setFrame(frame);
    // Only a non-null frame that the view accepts with kResultTrue counts as set, so
    // setFrame(nullptr) clears the flag whatever the view answers.
    frameSet = frame != nullptr && result == kResultTrue;
    return result;
}

tresult HostedEditor::attach(unsigned long parentWindow) {
    const tresult result =
        plugView->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(parentWindow)), kPlatformTypeX11EmbedWindowID);
    attached = result == kResultTrue;
    return result;
}

tresult HostedEditor::remove() {
    const tresult result = plugView->removed();
    // The flag is cleared even when removed fails, so close never calls removed a second time.
    attached = false;
    return result;
}

ViewRect HostedEditor::size() const {
    ViewRect rect{};
    if (plugView->getSize(&rect) != kResultTrue)
        return {};
    return rect;
}

tresult HostedEditor::open(IPlugFrame* frame, unsigned long parentWindow) {
    if (!supportsX11Embedding())
        return kResultFalse;
    tresult result = setFrame(frame);
    if (result != kResultTrue)
        return result;
    // A view that refuses getSize yields a zero rectangle from size() and so fails here as well;
    // each size() call is a separate getSize call.
    if (size().getWidth() <= 0 || size().getHeight() <= 0)
        return kResultFalse;
    return attach(parentWindow);
}

void HostedEditor::close() {
    if (attached)
        remove();
    if (frameSet)
        setFrame(nullptr);
    frameSet = false;
}

} // namespace vst3host
