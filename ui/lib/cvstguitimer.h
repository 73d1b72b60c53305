// A repeating timer on the user-interface thread. It runs on the platform timer
// factory that was current on its thread when it was constructed. Stop it in
// its callback for a one-shot timer.
#pragma once

#include "ui/lib/platform/iplatformtimer.h"

#include <functional>

namespace VSTGUI {

class CVSTGUITimer : public CBaseObject, public IPlatformTimerCallback
{
public:
	using CallbackFunc = std::function<void(CVSTGUITimer*)>;

	// Notifies `timerObject` with kMsgTimer on each firing.
	CVSTGUITimer(CBaseObject* timerObject, uint32_t fireTime = 100, bool doStart = false);
	CVSTGUITimer(const CallbackFunc& callback, uint32_t fireTime = 100, bool doStart = true);
	CVSTGUITimer(CallbackFunc&& callback, uint32_t fireTime = 100, bool doStart = true);
	~CVSTGUITimer() noexcept override;

	// False when the platform cannot run the timer.
	virtual bool start();
	virtual bool stop();
	bool isRunning() const { return running; }
	// Restarts a running timer with the new interval.
	bool setFireTime(uint32_t newFireTime);
	uint32_t getFireTime() const { return fireTime; }

	static IdStringPtr kMsgTimer;

	// IPlatformTimerCallback
	void fire() override;

private:
	void bindToCurrentFactory();

	uint32_t fireTime;
	CallbackFunc callback;
	CBaseObject* timerObject{nullptr};
	PlatformTimerFactoryPtr factory;
	PlatformTimerPtr platformTimer;
	bool running{false};
};

} // namespace VSTGUI
