// One editor's view of the host's Linux run loop (Steinberg::Linux::IRunLoop):
// the timer factory of its views and the watches on its file descriptors.
//
// Everything an editor runs goes through here, so closing it unregisters every
// timer and descriptor it put on the host's loop at once: after close() no
// callback of ours can reach a run loop that the host is about to throw away
// (Ardour drops a window's run loop with the window). The view layer starts no
// thread; all calls come on the host's user-interface thread.
#pragma once

#include "ui/lib/platform/iplatformtimer.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace VSTGUI::X11 {

class RunLoop final : public IPlatformTimerFactory
{
public:
	// nullptr without a host run loop. Keeps a reference to it until close().
	static SharedPointer<RunLoop> create(Steinberg::Linux::IRunLoop* hostRunLoop);
	~RunLoop() noexcept override;

	// Timers fire from the host's loop as Linux::ITimerHandlers, registered while
	// they run. nullptr once closed.
	PlatformTimerPtr createTimer(IPlatformTimerCallback* callback) override;

	// Calls `onReadable` whenever the host's loop finds `fd` readable, until
	// unwatch(fd) or close(). False when closed, when `fd` is already watched or
	// when the host refuses it.
	bool watch(int fd, std::function<void()> onReadable);
	void unwatch(int fd);

	// Moves every running timer and watch to another host run loop (the
	// instance's run loop changed while the window is open); nullptr closes.
	// What the new loop refuses stops.
	void moveTo(Steinberg::Linux::IRunLoop* newHostRunLoop);

	// Stops every timer and watch, releases the host's run loop; later starts and
	// watches fail. Timers made here stay valid objects (they just never fire).
	void close();
	bool isClosed() const { return host == nullptr; }

	// What is registered on the host's loop right now.
	size_t runningTimerCount() const { return runningTimers.size(); }
	size_t watchCount() const { return watches.size(); }

	Steinberg::Linux::IRunLoop* getHostRunLoop() const { return host; }

private:
	class Timer;
	class TimerHandler;
	class EventHandler;
	friend class Timer;

	explicit RunLoop(Steinberg::Linux::IRunLoop* hostRunLoop);

	bool registerTimer(Timer* timer, Steinberg::Linux::ITimerHandler* handler, uint32_t fireTime);
	void unregisterTimer(Timer* timer, Steinberg::Linux::ITimerHandler* handler);

	struct Watch
	{
		int fd;
		Steinberg::IPtr<EventHandler> handler;
	};

	Steinberg::IPtr<Steinberg::Linux::IRunLoop> host;
	std::vector<Timer*> runningTimers;
	std::vector<Watch> watches;
};

} // namespace VSTGUI::X11
