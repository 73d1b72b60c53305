/*
 * Implements the hand-driven timer factory. Each timer holds a raw pointer back to its factory.
 * The factory keeps raw pointers to all its live timers plus one schedule entry per running timer.
 * start and stop edit the entries, and advance keeps taking the earliest entry, rescheduling it
 * and firing it. The destructors on each side unlink the other.
 */
#include "ui/lib/platform/manualtimerfactory.h"

#include <algorithm>

namespace VSTGUI {

class ManualTimerFactory::Timer : public IPlatformTimer
{
public:
	Timer(ManualTimerFactory* owner_, IPlatformTimerCallback* callback_) : owner(owner_), callback(callback_) {}
	// A dying timer removes its schedule entry and its place in the factory's list.
	~Timer() noexcept override
	{
		if (owner)
		{
			owner->unschedule(this);
			auto& all = owner->timers;
			all.erase(std::remove(all.begin(), all.end(), this), all.end());
		}
	}

	bool start(uint32_t fireTime) override
	{
		// An interval of 0 is refused: the entry would stay due at the same time and advance would
		// never finish.
		if (!owner || fireTime == 0)
			return false;
		// Restarting drops the old entry, so the new interval counts from the factory's current
		// clock.
		owner->unschedule(this);
		interval = fireTime;
		owner->schedule(this, interval);
		return true;
	}
	bool stop() override
	{
		if (owner)
			owner->unschedule(this);
		return true;
	}

	ManualTimerFactory* owner;
	IPlatformTimerCallback* callback;
	uint32_t interval{0};
};

ManualTimerFactory::~ManualTimerFactory() noexcept
{
	// Timers still held elsewhere stop working with their factory.
	for (auto* timer : timers)
		timer->owner = nullptr;
}

PlatformTimerPtr ManualTimerFactory::createTimer(IPlatformTimerCallback* callback)
{
	if (!callback)
		return nullptr;
	auto* timer = new Timer(this, callback);
	timers.push_back(timer);
	// Adopts the creator's reference; the factory's list holds a raw pointer without a reference.
	return PlatformTimerPtr(timer, false);
}

void ManualTimerFactory::schedule(Timer* timer, uint32_t interval)
{
	entries.push_back({timer, clock + interval, nextOrder++});
}

void ManualTimerFactory::unschedule(Timer* timer)
{
	entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.timer == timer; }),
	              entries.end());
}

size_t ManualTimerFactory::runningTimers() const
{
	return entries.size();
}

uint32_t ManualTimerFactory::advance(uint64_t ms)
{
	const uint64_t target = clock + ms;
	uint32_t fired = 0;
	for (;;)
	{
		auto next = std::min_element(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
			// Equal due times are ordered by start order; a rescheduled entry takes a fresh order
			// and goes behind the others due then.
			return a.due != b.due ? a.due < b.due : a.order < b.order;
		});
		if (next == entries.end() || next->due > target)
			break;
		clock = next->due;
		// Reschedule before firing, so the callback may stop or restart it.
		Timer* timer = next->timer;
		next->due += timer->interval;
		next->order = nextOrder++;
		// Keeps the timer alive through its callback, even if the callback drops the last other
		// reference.
		PlatformTimerPtr guard(timer);
		timer->callback->fire();
		++fired;
	}
	// The clock ends at the target even when nothing fired. Example: an interval of 10 with
	// advance(25) fires at 10 and 20, ends at 25 and returns 2.
	clock = target;
	return fired;
}

} // namespace VSTGUI
