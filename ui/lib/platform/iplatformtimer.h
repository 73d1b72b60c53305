// Timers as the platform runs them, and which timer factory is current.
//
// A CVSTGUITimer binds, when constructed, to the factory current on its thread.
// The process default factory makes timers that never fire (nothing in the
// view layer starts a thread or owns a run loop); an editor makes the factory
// of its host's run loop current with a PlatformTimerFactoryScope while it
// builds views and handles events, and tests use a ManualTimerFactory.
#pragma once

#include "ui/lib/vstguibase.h"

namespace VSTGUI {

class IPlatformTimerCallback
{
public:
	virtual ~IPlatformTimerCallback() noexcept = default;
	virtual void fire() = 0;
};

class IPlatformTimer : public AtomicReferenceCounted
{
public:
	// Fires the callback every `fireTime` ms until stopped; restarting replaces
	// the interval and the schedule.
	virtual bool start(uint32_t fireTime) = 0;
	virtual bool stop() = 0;
};

using PlatformTimerPtr = SharedPointer<IPlatformTimer>;

class IPlatformTimerFactory : public AtomicReferenceCounted
{
public:
	// The callback must outlive the timer's running time; nullptr when the
	// factory cannot make timers.
	virtual PlatformTimerPtr createTimer(IPlatformTimerCallback* callback) = 0;
};

using PlatformTimerFactoryPtr = SharedPointer<IPlatformTimerFactory>;

// The factory current on the calling thread: the innermost scope's, else the
// process default.
IPlatformTimerFactory& getCurrentPlatformTimerFactory();
// The factory used outside every scope (its timers never fire).
IPlatformTimerFactory& getDefaultPlatformTimerFactory();

// Makes `factory` current on this thread while the scope lives; scopes nest.
class PlatformTimerFactoryScope
{
public:
	explicit PlatformTimerFactoryScope(IPlatformTimerFactory* factory);
	~PlatformTimerFactoryScope() noexcept;
	PlatformTimerFactoryScope(const PlatformTimerFactoryScope&) = delete;
	PlatformTimerFactoryScope& operator=(const PlatformTimerFactoryScope&) = delete;

private:
	IPlatformTimerFactory* previous;
};

} // namespace VSTGUI
