#include "ui/lib/cviewtimer.h"

#include "ui/lib/cframe.h"

namespace VSTGUI {

SharedPointer<CVSTGUITimer> makeViewTimer(const CView* view, CVSTGUITimer::CallbackFunc callback,
                                          uint32_t fireTime, bool doStart)
{
	IPlatformTimerFactory* factory = &getCurrentPlatformTimerFactory();
	if (view)
		if (auto* frame = view->getFrame(); frame && frame->getPlatformTimerFactory())
			factory = frame->getPlatformTimerFactory();
	PlatformTimerFactoryScope scope(factory);
	return makeOwned<CVSTGUITimer>(std::move(callback), fireTime, doStart);
}

} // namespace VSTGUI
