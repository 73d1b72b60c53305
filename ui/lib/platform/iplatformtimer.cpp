#include "ui/lib/platform/iplatformtimer.h"

namespace VSTGUI {

namespace {
// Makes no timers: outside an editor's scope nothing drives them.
class InertTimerFactory : public IPlatformTimerFactory
{
public:
	PlatformTimerPtr createTimer(IPlatformTimerCallback*) override { return nullptr; }
};

thread_local IPlatformTimerFactory* tCurrentFactory = nullptr;
} // namespace

IPlatformTimerFactory& getDefaultPlatformTimerFactory()
{
	// Never released: it has to outlive every timer bound to it.
	static auto* instance = new InertTimerFactory;
	return *instance;
}

IPlatformTimerFactory& getCurrentPlatformTimerFactory()
{
	return tCurrentFactory ? *tCurrentFactory : getDefaultPlatformTimerFactory();
}

PlatformTimerFactoryScope::PlatformTimerFactoryScope(IPlatformTimerFactory* factory)
: previous(tCurrentFactory)
{
	tCurrentFactory = factory;
}

PlatformTimerFactoryScope::~PlatformTimerFactoryScope() noexcept
{
	tCurrentFactory = previous;
}

} // namespace VSTGUI
