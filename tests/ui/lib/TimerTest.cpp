// Timers driven by hand: firing order, one-shot use, and the factory a timer
// binds to when it is made.
#include "UiTestSupport.h"

#include "ui/lib/cvstguitimer.h"
#include "ui/lib/platform/manualtimerfactory.h"

#include <gtest/gtest.h>

namespace VSTGUI::test {
namespace {

using Log = std::vector<std::pair<uint64_t, int>>; // (time, timer)

TEST(Timers, FireInTimeOrder)
{
	auto factory = makeOwned<ManualTimerFactory>();
	PlatformTimerFactoryScope scope(factory);
	Log log;
	auto makeTimer = [&](int name, uint32_t interval) {
		return makeOwned<CVSTGUITimer>([&, name](CVSTGUITimer*) { log.emplace_back(factory->now(), name); }, interval);
	};
	auto a = makeTimer(1, 30);
	auto b = makeTimer(2, 20);
	auto c = makeTimer(3, 50);
	EXPECT_EQ(factory->advance(19), 0u);
	EXPECT_EQ(factory->advance(81), 10u);
	// Timers due at the same time fire in the order they were scheduled for it:
	// at 60, timer 1 (scheduled at 30) before timer 2 (at 40).
	const Log expected = {{20, 2}, {30, 1}, {40, 2}, {50, 3}, {60, 1},
	                      {60, 2}, {80, 2}, {90, 1}, {100, 3}, {100, 2}};
	EXPECT_EQ(log, expected);
	EXPECT_EQ(factory->now(), 100u);
}

TEST(Timers, StopInCallbackMakesOneShot)
{
	auto factory = makeOwned<ManualTimerFactory>();
	PlatformTimerFactoryScope scope(factory);
	int fired = 0;
	auto timer = makeOwned<CVSTGUITimer>(
	    [&](CVSTGUITimer* t) {
		    ++fired;
		    t->stop();
	    },
	    500);
	factory->advance(499);
	EXPECT_EQ(fired, 0);
	factory->advance(2000);
	EXPECT_EQ(fired, 1);
	EXPECT_FALSE(timer->isRunning());
	EXPECT_EQ(factory->runningTimers(), 0u);

	// Started again, it counts from now.
	timer->start();
	factory->advance(499);
	EXPECT_EQ(fired, 1);
	factory->advance(1);
	EXPECT_EQ(fired, 2);
}

TEST(Timers, ReplacedOrReleasedTimersDoNotFire)
{
	auto factory = makeOwned<ManualTimerFactory>();
	PlatformTimerFactoryScope scope(factory);
	std::vector<int> fired;
	// A gesture timer replaced by a new one before it falls due, as the wheel
	// edit gesture does on every step.
	SharedPointer<CVSTGUITimer> gesture = makeOwned<CVSTGUITimer>([&](CVSTGUITimer*) { fired.push_back(1); }, 500);
	factory->advance(300);
	gesture = makeOwned<CVSTGUITimer>(
	    [&](CVSTGUITimer* t) {
		    fired.push_back(2);
		    t->stop();
	    },
	    500);
	factory->advance(499);
	EXPECT_TRUE(fired.empty());
	factory->advance(1);
	EXPECT_EQ(fired, std::vector<int>{2});

	// A timer that drops its last reference in its own callback.
	CVSTGUITimer* self = new CVSTGUITimer([&](CVSTGUITimer* t) { fired.push_back(3); t->forget(); }, 10);
	(void)self;
	factory->advance(100);
	EXPECT_EQ(fired, (std::vector<int>{2, 3}));
	EXPECT_EQ(factory->runningTimers(), 0u);
}

TEST(Timers, NotifiesATimerObject)
{
	struct Target : CBaseObject
	{
		CMessageResult notify(CBaseObject* sender, IdStringPtr message) override
		{
			if (message == CVSTGUITimer::kMsgTimer && dynamic_cast<CVSTGUITimer*>(sender))
				++count;
			return kMessageNotified;
		}
		int count{0};
	};
	auto factory = makeOwned<ManualTimerFactory>();
	PlatformTimerFactoryScope scope(factory);
	auto target = makeOwned<Target>();
	auto timer = makeOwned<CVSTGUITimer>(target.get(), 100, true);
	factory->advance(350);
	EXPECT_EQ(target->count, 3);
	timer->setFireTime(50);
	factory->advance(100);
	EXPECT_EQ(target->count, 5);
}

// Each timer runs on the factory current where it was made; several editors
// with their own run loops do not share timers.
TEST(Timers, BindToTheFactoryCurrentWhenMade)
{
	auto first = makeOwned<ManualTimerFactory>();
	auto second = makeOwned<ManualTimerFactory>();
	int fired = 0;
	auto count = [&](CVSTGUITimer*) { ++fired; };

	SharedPointer<CVSTGUITimer> onFirst;
	SharedPointer<CVSTGUITimer> onSecond;
	{
		PlatformTimerFactoryScope outer(first);
		{
			PlatformTimerFactoryScope inner(second);
			onSecond = makeOwned<CVSTGUITimer>(count, 10);
		}
		onFirst = makeOwned<CVSTGUITimer>(count, 10);
	}
	EXPECT_EQ(&getCurrentPlatformTimerFactory(), &getDefaultPlatformTimerFactory());
	EXPECT_EQ(first->runningTimers(), 1u);
	EXPECT_EQ(second->runningTimers(), 1u);
	first->advance(10);
	EXPECT_EQ(fired, 1);
	onFirst->stop();
	second->advance(10);
	EXPECT_EQ(fired, 2);

	// Outside every scope nothing drives a timer: start says so.
	auto unbound = makeOwned<CVSTGUITimer>(count, 10, false);
	EXPECT_FALSE(unbound->start());
	EXPECT_FALSE(unbound->isRunning());
}

// A frame made inside an editor's scope makes that factory current while it
// dispatches events, so a timer made by a handler runs on the editor's loop.
TEST(Timers, FrameDispatchUsesItsEditorsFactory)
{
	struct StartsTimer : CView
	{
		using CView::CView;
		void onMouseDownEvent(MouseDownEvent& event) override
		{
			timer = makeOwned<CVSTGUITimer>([this](CVSTGUITimer*) { ++fired; }, 500);
			event.consumed = true;
		}
		SharedPointer<CVSTGUITimer> timer;
		int fired{0};
	};
	auto factory = makeOwned<ManualTimerFactory>();
	CFrame* frame;
	{
		PlatformTimerFactoryScope scope(factory);
		frame = new CFrame(CRect(0, 0, 50, 50), nullptr);
	}
	auto* view = new StartsTimer(CRect(0, 0, 50, 50));
	frame->addView(view);
	MouseDownEvent down(CPoint(5, 5), MouseButton::Left);
	frame->dispatchEvent(down);
	ASSERT_TRUE(view->timer);
	factory->advance(500);
	EXPECT_EQ(view->fired, 1);
	frame->close();

	// A frame made outside every scope leaves the caller's scope current, and
	// can be given its factory later.
	auto* unbound = new CFrame(CRect(0, 0, 50, 50), nullptr);
	auto* other = new StartsTimer(CRect(0, 0, 50, 50));
	unbound->addView(other);
	{
		PlatformTimerFactoryScope scope(factory);
		MouseDownEvent click(CPoint(5, 5), MouseButton::Left);
		unbound->dispatchEvent(click);
	}
	factory->advance(500);
	EXPECT_EQ(other->fired, 1);
	auto later = makeOwned<ManualTimerFactory>();
	unbound->setPlatformTimerFactory(later);
	MouseDownEvent click(CPoint(5, 5), MouseButton::Left);
	unbound->dispatchEvent(click);
	later->advance(500);
	EXPECT_EQ(other->fired, 2);
	unbound->close();
}

} // namespace
} // namespace VSTGUI::test
