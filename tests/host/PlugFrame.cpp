/*
 * Implements the editor's frame. queryInterface answers IPlugFrame, and also Linux::IRunLoop from
 * the held loop while that is offered and a loop is present. resizeView records each request, lets
 * the hook veto it, then calls the view's onSize.
 */
#include "tests/host/PlugFrame.h"
#include "tests/host/InterfaceQuery.h"

using namespace Steinberg;

namespace vst3host {

PlugFrame::PlugFrame() : loop(owned(new RunLoop())) { FUNKNOWN_CTOR }

// Shares the given loop; a null loop makes offersRunLoop false, so IRunLoop is refused.
PlugFrame::PlugFrame(RunLoop* runLoop) : loop(runLoop) { FUNKNOWN_CTOR }

PlugFrame::~PlugFrame() { FUNKNOWN_DTOR }

IMPLEMENT_REFCOUNT(PlugFrame)

tresult PLUGIN_API PlugFrame::queryInterface(const TUID queriedIid, void** obj) {
    if (sameIid(queriedIid, FUnknown_iid) || sameIid(queriedIid, IPlugFrame_iid))
        return answerQuery(static_cast<IPlugFrame*>(this), obj);
    if (offersRunLoop() && sameIid(queriedIid, Linux::IRunLoop_iid))
        return answerQuery(static_cast<Linux::IRunLoop*>(loop.get()), obj);
    return refuseQuery(obj);
}

tresult PLUGIN_API PlugFrame::resizeView(IPlugView* view, ViewRect* newSize) {
    if (!view || !newSize)
        return kInvalidArgument;
    // The size is recorded before the hook runs, so refused sizes appear in requestedSizes too.
    sizes.push_back(*newSize);
    if (resizeHook && !resizeHook(*newSize))
        return kResultFalse;
    view->onSize(newSize);
    return kResultTrue;
}

} // namespace vst3host
