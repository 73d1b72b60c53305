// The editor's timers and descriptor watches live on the host's run loop: they
// register while they run, fire as the host's loop turns, and leave nothing
// registered once stopped or once the editor's run loop is closed.
#include "tests/host/RunLoop.h"
#include "ui/lib/cvstguitimer.h"
#include "ui/platform/x11/x11runloop.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace VSTGUI::X11 {
namespace {

struct RunLoopFixture : ::testing::Test
{
	Steinberg::IPtr<vst3host::RunLoop> host{Steinberg::owned(new vst3host::RunLoop)};
	SharedPointer<RunLoop> loop{RunLoop::create(host)};

	// A view-layer timer bound to this editor's run loop, as views make them.
	SharedPointer<CVSTGUITimer> makeTimer(CVSTGUITimer::CallbackFunc callback, uint32_t ms, bool start = true)
	{
		PlatformTimerFactoryScope scope(loop);
		return SharedPointer<CVSTGUITimer>(new CVSTGUITimer(std::move(callback), ms, start), false);
	}
};

TEST_F(RunLoopFixture, ViewTimersRegisterWhileRunningAndFireWithTheHostsLoop)
{
	int fired = 0;
	auto timer = makeTimer([&](CVSTGUITimer*) { ++fired; }, 30);
	EXPECT_EQ(host->timerCount(), 1u);
	EXPECT_EQ(loop->runningTimerCount(), 1u);

	host->advance(100);
	EXPECT_EQ(fired, 3);

	// A new interval replaces the registration; it does not add one.
	timer->setFireTime(50);
	EXPECT_EQ(host->timerCount(), 1u);
	host->advance(100);
	EXPECT_EQ(fired, 5);

	timer->stop();
	EXPECT_EQ(host->timerCount(), 0u);
	host->advance(100);
	EXPECT_EQ(fired, 5);

	EXPECT_TRUE(timer->start());
	EXPECT_EQ(host->timerCount(), 1u);
	timer = nullptr;
	EXPECT_EQ(host->timerCount(), 0u) << "a destroyed timer stays registered";
}

TEST_F(RunLoopFixture, TimersMayStopOrDestroyThemselvesWhileFiring)
{
	int oneShot = 0;
	auto single = makeTimer(
	    [&](CVSTGUITimer* t) {
		    ++oneShot;
		    t->stop();
	    },
	    10);
	SharedPointer<CVSTGUITimer> selfDestroying;
	int destroyed = 0;
	selfDestroying = makeTimer(
	    [&](CVSTGUITimer*) {
		    ++destroyed;
		    selfDestroying = nullptr;
	    },
	    10);
	EXPECT_EQ(host->timerCount(), 2u);
	host->advance(100);
	EXPECT_EQ(oneShot, 1);
	EXPECT_EQ(destroyed, 1);
	EXPECT_EQ(host->timerCount(), 0u);
	EXPECT_EQ(loop->runningTimerCount(), 0u);
}

TEST_F(RunLoopFixture, ClosingUnregistersEverythingAndRefusesNewWork)
{
	int fired = 0;
	auto a = makeTimer([&](CVSTGUITimer*) { ++fired; }, 10);
	auto b = makeTimer([&](CVSTGUITimer*) { ++fired; }, 20);
	int fds[2];
	ASSERT_EQ(::pipe(fds), 0);
	EXPECT_TRUE(loop->watch(fds[0], [] {}));
	EXPECT_EQ(host->timerCount(), 2u);
	EXPECT_EQ(host->eventHandlerCount(), 1u);

	loop->close();
	EXPECT_TRUE(loop->isClosed());
	EXPECT_EQ(host->timerCount(), 0u);
	EXPECT_EQ(host->eventHandlerCount(), 0u);
	host->advance(100);
	EXPECT_EQ(fired, 0);

	// Timers made before keep living; they just cannot run any more.
	EXPECT_TRUE(a->stop());
	EXPECT_FALSE(a->start());
	EXPECT_EQ(host->timerCount(), 0u);
	EXPECT_FALSE(loop->watch(fds[1], [] {}));
	EXPECT_EQ(loop->createTimer(a.get()), nullptr);
	a = nullptr;
	b = nullptr;
	::close(fds[0]);
	::close(fds[1]);
}

TEST_F(RunLoopFixture, WatchedDescriptorsCallBackWhenReadableUntilUnwatched)
{
	int fds[2];
	ASSERT_EQ(::pipe(fds), 0);
	int calls = 0;
	ASSERT_TRUE(loop->watch(fds[0], [&] {
		++calls;
		char byte;
		EXPECT_EQ(::read(fds[0], &byte, 1), 1);
	}));
	EXPECT_FALSE(loop->watch(fds[0], [] {})) << "one watch per descriptor";
	EXPECT_EQ(host->pumpEvents(), 0);
	ASSERT_EQ(::write(fds[1], "x", 1), 1);
	EXPECT_EQ(host->pumpEvents(), 1);
	EXPECT_EQ(calls, 1);

	// A handler may unwatch itself while it runs.
	loop->unwatch(fds[0]);
	ASSERT_TRUE(loop->watch(fds[0], [&] {
		++calls;
		char byte;
		EXPECT_EQ(::read(fds[0], &byte, 1), 1);
		loop->unwatch(fds[0]);
	}));
	ASSERT_EQ(::write(fds[1], "y", 1), 1);
	EXPECT_EQ(host->pumpEvents(), 1);
	EXPECT_EQ(calls, 2);
	EXPECT_EQ(host->eventHandlerCount(), 0u);
	EXPECT_EQ(loop->watchCount(), 0u);
	ASSERT_EQ(::write(fds[1], "z", 1), 1);
	EXPECT_EQ(host->pumpEvents(), 0);
	EXPECT_EQ(calls, 2);
	::close(fds[0]);
	::close(fds[1]);
}

TEST_F(RunLoopFixture, EverythingMovesWhenTheInstanceGetsAnotherRunLoop)
{
	int fired = 0;
	auto timer = makeTimer([&](CVSTGUITimer*) { ++fired; }, 25);
	int fds[2];
	ASSERT_EQ(::pipe(fds), 0);
	int reads = 0;
	ASSERT_TRUE(loop->watch(fds[0], [&] {
		char byte;
		if (::read(fds[0], &byte, 1) == 1)
			++reads;
	}));

	Steinberg::IPtr<vst3host::RunLoop> next(Steinberg::owned(new vst3host::RunLoop));
	loop->moveTo(next);
	EXPECT_EQ(host->timerCount() + host->eventHandlerCount(), 0u) << "left behind on the old loop";
	EXPECT_EQ(next->timerCount(), 1u);
	EXPECT_EQ(next->eventHandlerCount(), 1u);
	next->advance(100);
	EXPECT_EQ(fired, 4);
	ASSERT_EQ(::write(fds[1], "x", 1), 1);
	EXPECT_EQ(next->pumpEvents(), 1);
	EXPECT_EQ(reads, 1);

	// No run loop at all: everything stops.
	loop->moveTo(nullptr);
	EXPECT_TRUE(loop->isClosed());
	EXPECT_EQ(next->timerCount() + next->eventHandlerCount(), 0u);
	timer = nullptr;
	::close(fds[0]);
	::close(fds[1]);
}

TEST(X11RunLoop, NeedsAHostRunLoop)
{
	EXPECT_EQ(RunLoop::create(nullptr), nullptr);
}

} // namespace
} // namespace VSTGUI::X11
