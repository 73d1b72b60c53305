// The per-instance run-loop holder: which run loop an instance uses, how editors' frames come
// and go, and that listeners leave a run loop before the holder lets go of it.
#include "fake_host.h"

#include "public.sdk/source/main/hostrunloop.h"
#include "public.sdk/source/main/instancerunloop.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Steinberg;
using Steinberg::Linux::InstanceRunLoop;

namespace {

// A run loop that counts its references, so a test sees when the holder lets go of it.
class CountedRunLoop : public sdktest::FakeRunLoop
{
public:
	// Each successful query hands out one more reference, so a count above 1 means something
	// besides the test still holds this run loop.
	tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
	{
		const tresult result = FakeRunLoop::queryInterface (queried, obj);
		if (result == kResultOk)
			addRef ();
		return result;
	}
	uint32 PLUGIN_API addRef () override { return ++references; }
	uint32 PLUGIN_API release () override { return --references; }
	// Starts at 1 for the test's own stack object, so a count back at 1 means every reference
	// taken by a holder was released.
	uint32 references = 1;
};

// Records what it is told, and how many references the run loop it was on still had then.
class RecordingListener : public InstanceRunLoop::Listener
{
public:
	// Reads the watched loop's count before recording the new loop, so the test can see whether
	// the holder still held the old loop when it announced the change.
	void onInstanceRunLoopChanged (Linux::IRunLoop* runLoop) override
	{
		if (watched)
			referencesOfWatchedWhenTold.push_back (watched->references);
		told.push_back (runLoop);
	}
	std::vector<Linux::IRunLoop*> told;
	CountedRunLoop* watched = nullptr;
	std::vector<uint32> referencesOfWatchedWhenTold;
};

class InstanceRunLoopTest : public ::testing::Test
{
protected:
	// HostRunLoop is process-wide, so a module run loop set by one test would otherwise still be
	// set in the next.
	void TearDown () override { Linux::HostRunLoop::instance ().reset (); }

	CountedRunLoop frame, context, upstreamLoop, module;
};

// Priority is frame, then own context loop, then the followed holder's loop, then the module-wide
// loop. For example, "upstream and module" has no frame or context, so it gets upstreamLoop.
TEST_F (InstanceRunLoopTest, FrameThenContextThenUpstreamThenModule)
{
	struct Case
	{
		const char* name;
		bool frame, context, upstream, module;
		Linux::IRunLoop* expected;
	};
	const Case cases[] = {
	    {"all", true, true, true, true, &frame},
	    {"no frame", false, true, true, true, &context},
	    {"upstream and module", false, false, true, true, &upstreamLoop},
	    {"module only", false, false, false, true, &module},
	    {"none", false, false, false, false, nullptr},
	    {"frame only", true, false, false, false, &frame},
	};
	int view = 0;
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.name);
		// Each case starts with no module loop, because the previous case may have set one.
		Linux::HostRunLoop::instance ().reset ();
		if (c.module)
			Linux::HostRunLoop::instance ().set (&module);
		auto upstream = InstanceRunLoop::create ();
		// The upstream always has a loop of its own; the cases vary only whether the holder
		// follows it.
		upstream->setContextRunLoop (&upstreamLoop);
		auto holder = InstanceRunLoop::create ();
		if (c.upstream)
			holder->follow (upstream);
		if (c.context)
			holder->setContextRunLoop (&context);
		// Only the view's address is used, as the key under which the frame is offered and later
		// withdrawn.
		if (c.frame)
			holder->offerFrame (&view, &frame);
		EXPECT_EQ (holder->get (), c.expected);
	}
}

TEST_F (InstanceRunLoopTest, LatestFrameWinsAndWithdrawingGoesBackInOrder)
{
	CountedRunLoop secondFrame;
	sdktest::FakeHostContext frameWithoutRunLoop;
	int firstView = 0, secondView = 0, thirdView = 0;
	auto holder = InstanceRunLoop::create ();
	holder->setContextRunLoop (&context);

	EXPECT_EQ (holder->offerFrame (&firstView, &frame).get (), &frame);
	EXPECT_EQ (holder->offerFrame (&secondView, &secondFrame).get (), &secondFrame);
	EXPECT_EQ (holder->get (), &secondFrame);
	// A FakeHostContext with no runLoop answers no IRunLoop query, so the offer leaves the current
	// loop in place and returns it.
	EXPECT_EQ (holder->offerFrame (&thirdView, &frameWithoutRunLoop).get (), &secondFrame)
	    << "a frame without a run loop gets the instance's";
	EXPECT_EQ (holder->get (), &secondFrame);

	// Withdrawing an older frame keeps the newest one; once the newest is withdrawn and none is
	// left, the context loop is used.
	holder->withdrawFrame (&firstView);
	EXPECT_EQ (holder->get (), &secondFrame);
	holder->withdrawFrame (&secondView);
	EXPECT_EQ (holder->get (), &context);
	holder->withdrawFrame (&secondView); // twice, or a view never offered: nothing happens
	holder->withdrawFrame (nullptr);
	EXPECT_EQ (holder->get (), &context);
	holder->offerFrame (&firstView, nullptr); // setFrame (nullptr) withdraws too
	// Both counts back at 1 show the holder released each frame loop it had taken.
	EXPECT_EQ (frame.references, 1u);
	EXPECT_EQ (secondFrame.references, 1u);
}

TEST_F (InstanceRunLoopTest, ListenersLeaveAWithdrawnRunLoopBeforeItIsLetGo)
{
	int view = 0;
	auto holder = InstanceRunLoop::create ();
	holder->setContextRunLoop (&context);
	RecordingListener listener;
	holder->addListener (&listener);

	holder->offerFrame (&view, &frame);
	// The second offer changes nothing, so it announces nothing and told has only two entries.
	holder->offerFrame (&view, &frame); // the same frame again: no change to announce
	// Set only now, so the one recorded count belongs to the withdrawal's announcement.
	listener.watched = &frame;
	holder->withdrawFrame (&view);
	EXPECT_EQ (listener.told, (std::vector<Linux::IRunLoop*> {&frame, &context}));
	ASSERT_EQ (listener.referencesOfWatchedWhenTold.size (), 1u);
	EXPECT_GT (listener.referencesOfWatchedWhenTold[0], 1u) << "the frame's run loop was let go first";
	EXPECT_EQ (frame.references, 1u) << "and is let go once the listeners have left it";

	listener.watched = nullptr;
	// Clearing the context leaves no loop, so nullptr is announced as the third entry.
	holder->setContext (nullptr);
	EXPECT_EQ (listener.told.back (), nullptr);
	holder->removeListener (&listener);
	holder->setContextRunLoop (&context);
	// Still 3: after removeListener, the listener no longer hears changes.
	EXPECT_EQ (listener.told.size (), 3u);
	holder.reset ();
	// Destroying the holder must release the context loop it took.
	EXPECT_EQ (context.references, 1u);
}

TEST_F (InstanceRunLoopTest, FollowerHearsItsUpstreamsFrameComeAndGo)
{
	int view = 0;
	auto controller = InstanceRunLoop::create ();
	auto processor = InstanceRunLoop::create ();
	RecordingListener timer; // what the processor's message timer would do
	processor->addListener (&timer);
	processor->follow (controller);

	controller->offerFrame (&view, &frame);
	controller->withdrawFrame (&view);
	// With no loop of its own, the processor reports the controller's frame loop, then nullptr
	// when the frame goes.
	EXPECT_EQ (timer.told, (std::vector<Linux::IRunLoop*> {&frame, nullptr}));

	processor->setContextRunLoop (&context); // a run loop of its own is kept over the upstream's
	controller->offerFrame (&view, &frame);
	EXPECT_EQ (processor->get (), &context);

	processor->setContextRunLoop (nullptr);
	EXPECT_EQ (processor->get (), &frame);
	const auto otherController = InstanceRunLoop::create ();
	processor->stopFollowing (otherController.get ()); // not the one it follows: no change
	EXPECT_EQ (processor->get (), &frame);
	processor->stopFollowing (controller.get ());
	// Once it stops following and has no loop of its own, nothing is left, and that change is
	// announced.
	EXPECT_EQ (processor->get (), nullptr);
	EXPECT_EQ (timer.told.back (), nullptr);
}

TEST_F (InstanceRunLoopTest, KeysNameLiveHoldersOnly)
{
	std::vector<std::shared_ptr<InstanceRunLoop>> holders;
	std::set<uint64> keys;
	// All 100 holders stay alive together, so the set size checks that no two live holders share a
	// key.
	for (int i = 0; i < 100; ++i)
	{
		holders.push_back (InstanceRunLoop::create ());
		keys.insert (holders.back ()->key ());
	}
	EXPECT_EQ (keys.size (), holders.size ());
	EXPECT_EQ (keys.count (0), 0u);
	EXPECT_EQ (InstanceRunLoop::find (holders[42]->key ()), holders[42]);
	const uint64 gone = holders[7]->key ();
	holders[7].reset ();
	EXPECT_EQ (InstanceRunLoop::find (gone), nullptr);
	EXPECT_EQ (InstanceRunLoop::find (0), nullptr);
}

} // namespace
