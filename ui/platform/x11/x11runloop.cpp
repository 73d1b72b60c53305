/*
 * Puts an editor's timers and descriptor watches on the host's run loop and keeps a list of each,
 * so moveTo and close can re-register or drop them all together. The host holds ref-counted
 * handler objects. Each handler reaches its Timer or callback only until detach() clears the link,
 * so a call arriving after unregistration does nothing. Each Timer holds a reference to its
 * RunLoop, and the RunLoop holds only raw Timer pointers in runningTimers.
 */
#include "ui/platform/x11/x11runloop.h"

#include <algorithm>

namespace VSTGUI::X11 {

using Steinberg::IPtr;
using Steinberg::kResultOk;
namespace Linux = Steinberg::Linux;

//------------------------------------------------------------------------------
// The objects the host holds. They point back at their owner only while it is
// registered: a host may keep its reference a little longer (for instance
// while it is inside the call that unregisters it).

class RunLoop::TimerHandler final : public Linux::ITimerHandler
{
public:
	explicit TimerHandler(Timer* owner_) : owner(owner_) { FUNKNOWN_CTOR }
	virtual ~TimerHandler() { FUNKNOWN_DTOR }
	// After this, onTimer does nothing even if the host still calls the handler.
	void detach() { owner = nullptr; }
	void PLUGIN_API onTimer() override;

	DECLARE_FUNKNOWN_METHODS

private:
	Timer* owner;
};

IMPLEMENT_FUNKNOWN_METHODS(RunLoop::TimerHandler, Linux::ITimerHandler, Linux::ITimerHandler::iid)

class RunLoop::EventHandler final : public Linux::IEventHandler
{
public:
	explicit EventHandler(std::function<void()> onReadable_) : onReadable(std::move(onReadable_)) { FUNKNOWN_CTOR }
	virtual ~EventHandler() { FUNKNOWN_DTOR }
	void detach() { onReadable = nullptr; }
	void PLUGIN_API onFDIsSet(Linux::FileDescriptor) override
	{
		// The callback may unwatch (and so detach) this handler while it runs.
		if (auto callback = onReadable)
			callback();
	}

	DECLARE_FUNKNOWN_METHODS

private:
	std::function<void()> onReadable;
};

IMPLEMENT_FUNKNOWN_METHODS(RunLoop::EventHandler, Linux::IEventHandler, Linux::IEventHandler::iid)

//------------------------------------------------------------------------------
class RunLoop::Timer final : public IPlatformTimer
{
public:
	// The SharedPointer keeps the RunLoop alive as long as any Timer made by it exists.
	Timer(RunLoop* loop_, IPlatformTimerCallback* callback_) : loop(loop_), callback(callback_) {}
	~Timer() noexcept override { stop(); }

	// Each start makes a fresh handler. A stale handler that the host still holds stays detached
	// and can never reach this timer. Restarting while running first unregisters the old
	// registration.
	bool start(uint32_t fireTime) override
	{
		stop();
		IPtr<TimerHandler> newHandler(new TimerHandler(this), false);
		if (!loop->registerTimer(this, newHandler, fireTime))
		{
			newHandler->detach();
			return false;
		}
		handler = newHandler;
		// Kept so that moveTo can register the same interval on a new loop.
		interval = fireTime;
		return true;
	}

	Linux::ITimerHandler* getHandler() const { return handler; }
	uint32_t getInterval() const { return interval; }

	// The handler is cleared and detached before the host is told, so a timer callback that runs
	// meanwhile finds the timer already stopped.
	bool stop() override
	{
		if (!handler)
			return false;
		auto old = handler;
		handler = nullptr;
		old->detach();
		loop->unregisterTimer(this, old);
		return true;
	}

	// The run loop closes: gives up the registration and returns its handler.
	IPtr<TimerHandler> abandon()
	{
		auto old = handler;
		handler = nullptr;
		if (old)
			old->detach();
		return old;
	}

	void fire()
	{
		// The callback may stop the timer or drop the last reference to it.
		SharedPointer<Timer> keep(this);
		callback->fire();
	}

private:
	SharedPointer<RunLoop> loop;
	IPlatformTimerCallback* callback;
	IPtr<TimerHandler> handler;
	uint32_t interval{0};
};

// A null owner means the timer was stopped, abandoned or re-started.
void PLUGIN_API RunLoop::TimerHandler::onTimer()
{
	if (owner)
		owner->fire();
}

//------------------------------------------------------------------------------
SharedPointer<RunLoop> RunLoop::create(Linux::IRunLoop* hostRunLoop)
{
	if (!hostRunLoop)
		return nullptr;
	return SharedPointer<RunLoop>(new RunLoop(hostRunLoop), false);
}

RunLoop::RunLoop(Linux::IRunLoop* hostRunLoop) : host(hostRunLoop) {}

RunLoop::~RunLoop() noexcept
{
	close();
}

PlatformTimerPtr RunLoop::createTimer(IPlatformTimerCallback* callback)
{
	if (isClosed() || !callback)
		return nullptr;
	return PlatformTimerPtr(new Timer(this, callback), false);
}

namespace {
// An interval of 0 would ask some hosts to call us on every loop turn.
Linux::TimerInterval hostInterval(uint32_t fireTime)
{
	// Example: 0 becomes 1 and 16 stays 16.
	return std::max<uint32_t>(fireTime, 1u);
}
} // namespace

bool RunLoop::registerTimer(Timer* timer, Linux::ITimerHandler* handler, uint32_t fireTime)
{
	if (isClosed())
		return false;
	if (host->registerTimer(handler, hostInterval(fireTime)) != kResultOk)
		return false;
	// A timer joins the list only once the host has accepted it, so the list matches what the host
	// has registered.
	runningTimers.push_back(timer);
	return true;
}

void RunLoop::unregisterTimer(Timer* timer, Linux::ITimerHandler* handler)
{
	auto it = std::find(runningTimers.begin(), runningTimers.end(), timer);
	// A timer abandoned by close or moveTo is not in the list, so the host is not asked to
	// unregister it a second time.
	if (it == runningTimers.end())
		return;
	runningTimers.erase(it);
	if (host)
		host->unregisterTimer(handler);
}

bool RunLoop::watch(int fd, std::function<void()> onReadable)
{
	if (isClosed() || fd < 0 || !onReadable)
		return false;
	// One handler per descriptor; a second watch on the same fd fails and leaves the first in
	// place.
	if (std::any_of(watches.begin(), watches.end(), [fd](const Watch& w) { return w.fd == fd; }))
		return false;
	IPtr<EventHandler> handler(new EventHandler(std::move(onReadable)), false);
	if (host->registerEventHandler(handler, fd) != kResultOk)
	{
		handler->detach();
		return false;
	}
	watches.push_back({fd, handler});
	return true;
}

void RunLoop::unwatch(int fd)
{
	auto it = std::find_if(watches.begin(), watches.end(), [fd](const Watch& w) { return w.fd == fd; });
	if (it == watches.end())
		return;
	// The copy keeps the handler alive past the erase until the host has unregistered it.
	auto handler = it->handler;
	watches.erase(it);
	handler->detach();
	if (host)
		host->unregisterEventHandler(handler);
}

void RunLoop::moveTo(Linux::IRunLoop* newHostRunLoop)
{
	if (isClosed() || newHostRunLoop == host)
		return;
	if (!newHostRunLoop)
	{
		close();
		return;
	}
	// The old loop is held here so it stays valid while every handler is unregistered from it.
	IPtr<Linux::IRunLoop> old = host;
	host = newHostRunLoop;
	auto watched = std::move(watches);
	watches.clear();
	for (auto& w : watched)
	{
		old->unregisterEventHandler(w.handler);
		if (host->registerEventHandler(w.handler, w.fd) == kResultOk)
			watches.push_back(w);
		else
			w.handler->detach();
	}
	auto timers = std::move(runningTimers);
	runningTimers.clear();
	for (auto* timer : timers)
	{
		// A timer the new loop refuses is abandoned: it stays a valid object with no handler, and
		// a later start() registers it afresh.
		old->unregisterTimer(timer->getHandler());
		if (host->registerTimer(timer->getHandler(), hostInterval(timer->getInterval())) == kResultOk)
			runningTimers.push_back(timer);
		else
			timer->abandon();
	}
}

// Safe to call twice, since the second call returns at once. Watches are unwatched before host is
// cleared, so each one is still unregistered from the host. The destructor ends here too.
void RunLoop::close()
{
	if (!host)
		return;
	while (!watches.empty())
		unwatch(watches.back().fd);
	// The timers stay alive with their owners; they only lose their registration.
	auto timers = std::move(runningTimers);
	runningTimers.clear();
	for (auto* timer : timers)
	{
		if (auto handler = timer->abandon())
			host->unregisterTimer(handler);
	}
	host = nullptr;
}

} // namespace VSTGUI::X11
