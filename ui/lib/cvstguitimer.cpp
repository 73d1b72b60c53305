/*
 * Implements the repeating timer. Each constructor stores the factory current on its thread and
 * starts the timer only when asked. The platform timer is made by that factory on the first start
 * and kept through stop, so a later start reuses it. While running, fire calls the callback, or
 * failing that notifies the timer object with kMsgTimer.
 */
#include "ui/lib/cvstguitimer.h"

namespace VSTGUI {

IdStringPtr CVSTGUITimer::kMsgTimer = "timer fired";

CVSTGUITimer::CVSTGUITimer(CBaseObject* timerObject_, uint32_t fireTime_, bool doStart)
: fireTime(fireTime_), timerObject(timerObject_)
{
	bindToCurrentFactory();
	if (doStart)
		start();
}

CVSTGUITimer::CVSTGUITimer(const CallbackFunc& callback_, uint32_t fireTime_, bool doStart)
: fireTime(fireTime_), callback(callback_)
{
	bindToCurrentFactory();
	if (doStart)
		start();
}

CVSTGUITimer::CVSTGUITimer(CallbackFunc&& callback_, uint32_t fireTime_, bool doStart)
: fireTime(fireTime_), callback(std::move(callback_))
{
	bindToCurrentFactory();
	if (doStart)
		start();
}

CVSTGUITimer::~CVSTGUITimer() noexcept
{
	stop();
}

// Read once, at construction, so a factory scope opened later on the thread does not move the
// timer.
void CVSTGUITimer::bindToCurrentFactory()
{
	factory = &getCurrentPlatformTimerFactory();
}

bool CVSTGUITimer::start()
{
	if (running)
		return true;
	if (!platformTimer)
		platformTimer = factory->createTimer(this);
	if (!platformTimer || !platformTimer->start(fireTime))
		return false;
	running = true;
	return true;
}

bool CVSTGUITimer::stop()
{
	if (!running)
		return true;
	running = false;
	if (platformTimer)
		platformTimer->stop();
	return true;
}

bool CVSTGUITimer::setFireTime(uint32_t newFireTime)
{
	// A zero interval is refused and the old interval stays.
	if (newFireTime == 0)
		return false;
	fireTime = newFireTime;
	// A stopped timer only stores the interval; start uses it later.
	if (running && platformTimer)
		return platformTimer->start(fireTime);
	return true;
}

void CVSTGUITimer::fire()
{
	if (!running)
		return;
	// The callback may stop the timer or drop the last reference to it.
	SharedPointer<CVSTGUITimer> guard(this);
	if (callback)
		callback(this);
	else if (timerObject)
		timerObject->notify(this, kMsgTimer);
}

} // namespace VSTGUI
