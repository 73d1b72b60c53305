#include "ui/lib/cviewtimer.h"

#include "ui/lib/cframe.h"

namespace VSTGUI {

SharedPointer<CVSTGUITimer> makeViewTimer(const CView* view, CVSTGUITimer::CallbackFunc callback,
                                          uint32_t fireTime, bool doStart)
{
	IPlatformTimerFactory* factory = &getCurrentPlatformTimerFactory();
	// A frame left on the process default would hide an outer scope.
	if (view)
		if (auto* frame = view->getFrame(); frame && frame->getPlatformTimerFactory() &&
		                                    frame->getPlatformTimerFactory() != &getDefaultPlatformTimerFactory())
			factory = frame->getPlatformTimerFactory();
	PlatformTimerFactoryScope scope(factory);
	return makeOwned<CVSTGUITimer>(std::move(callback), fireTime, doStart);
}

} // namespace VSTGUI
