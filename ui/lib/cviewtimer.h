// Timers that belong to a view: they run on the timer factory of the view's
// frame (its editor's run loop), whatever factory is current on the thread
// when they are made. A view without a frame (or whose frame has only the
// process default) gets the current factory.
#pragma once

#include "ui/lib/cvstguitimer.h"

namespace VSTGUI {

class CView;

SharedPointer<CVSTGUITimer> makeViewTimer(const CView* view, CVSTGUITimer::CallbackFunc callback,
                                          uint32_t fireTime, bool doStart = true);

} // namespace VSTGUI
