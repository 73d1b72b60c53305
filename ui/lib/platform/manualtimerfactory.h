// A timer factory driven by hand: advance(ms) moves its clock and fires the
// timers that fall due, in time order (timers due at the same time in the order
// they were started).
#pragma once

#include "ui/lib/platform/iplatformtimer.h"

#include <cstdint>
#include <vector>

namespace VSTGUI {

class ManualTimerFactory : public IPlatformTimerFactory
{
public:
	ManualTimerFactory() = default;
	~ManualTimerFactory() noexcept override;

	PlatformTimerPtr createTimer(IPlatformTimerCallback* callback) override;

	// Fires every timer due up to now + ms; returns how many fired.
	uint32_t advance(uint64_t ms);
	uint64_t now() const { return clock; }
	// Timers started and not stopped.
	size_t runningTimers() const;

private:
	class Timer;
	friend class Timer;
	struct Entry
	{
		Timer* timer;
		uint64_t due;
		uint64_t order;
	};
	void schedule(Timer* timer, uint32_t interval);
	void unschedule(Timer* timer);

	std::vector<Entry> entries;
	std::vector<Timer*> timers;
	uint64_t clock{0};
	uint64_t nextOrder{0};
};

} // namespace VSTGUI
