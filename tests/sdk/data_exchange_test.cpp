// Data exchange from the audio thread to the controller, on both roads: the host's own queue
// and the message fallback driven by a timer on the host's run loop.
#include "fake_host.h"
#include "test_effect.h"

#include "public.sdk/source/main/hostrunloop.h"
#include "public.sdk/source/vst/utility/dataexchange.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

using Events = std::vector<std::string>;

constexpr uint32 kBlockSize = 40;
constexpr DataExchangeUserContextID kContext = 7;

// Matches the event the peer's receiver records for a block of context 7 and 40 bytes whose first
// byte is firstByte.
std::string blockEvent (int firstByte)
{
	return "block 7 40 first byte " + std::to_string (firstByte);
}

class DataExchangeTest : public ::testing::Test
{
protected:
	void TearDown () override
	{
		// The handler goes first, closing its queue and removing its timer while the fakes it uses
		// still exist. The process-wide host run loop is then cleared, so a loop one test sets
		// there does not reach the next test.
		handler.reset ();
		Linux::HostRunLoop::instance ().reset ();
	}

	// A handler configured for numBlocks blocks of 40 bytes, connected to the peer.
	void connect (uint32 numBlocks)
	{
		// The configuration callback reads blocks through this when it runs at activation, so the
		// count must be kept in a member.
		blocks = numBlocks;
		// Assigning a new handler destroys the previous one, which closes its queue; the
		// replacement case relies on that.
		handler = std::make_unique<DataExchangeHandler> (
		    processor.get (), [this] (DataExchangeHandler::Config& config, const ProcessSetup&) {
			    config.blockSize = kBlockSize;
			    config.numBlocks = blocks;
			    config.alignment = 32;
			    config.userContextID = kContext;
			    return true;
		    });
		handler->onConnect (&peer, &host);
	}

	// What the processor does on the audio thread: fill a block and send it.
	bool publish (uint8 value)
	{
		const auto block = handler->getCurrentOrNewBlock ();
		// Fails when no block is available: a full queue, a disabled handler or no open queue.
		if (block.blockID == InvalidDataExchangeBlockID || !block.data)
			return false;
		EXPECT_EQ (block.size, kBlockSize);
		// Filling every byte with value lets the receiver's "first byte" show which publish a
		// block came from.
		std::memset (block.data, value, block.size);
		return handler->sendCurrentBlock ();
	}

	const Events& received () const { return peer.receiver.events; }

	IPtr<sdktest::TestEffect> processor = owned (new sdktest::TestEffect);
	sdktest::FakeHostContext host;
	sdktest::FakeRunLoop runLoop;
	sdktest::FakeHostDataExchange native;
	sdktest::ControllerPeer peer;
	ProcessSetup setup {kRealtime, kSample32, 512, 48000.0};
	uint32 blocks = 1;
	std::unique_ptr<DataExchangeHandler> handler;
};

//--- The host's own data exchange

TEST_F (DataExchangeTest, NativeQueueCarriesBlocksInOrder)
{
	// With the host offering its own data exchange, activation opens the native queue instead of
	// the message fallback.
	host.dataExchange = &native;
	connect (2);
	handler->onActivate (setup);
	ASSERT_TRUE (handler->isNativeQueueOpen ());
	EXPECT_EQ (native.openedFor, processor.get ());
	EXPECT_EQ (native.openedBlockSize, kBlockSize);
	EXPECT_EQ (native.openedAlignment, 32u);
	EXPECT_EQ (native.openedContext, kContext);

	// Three sends on a two-block queue all succeed.
	for (uint8 value : {1, 2, 3})
		ASSERT_TRUE (publish (value));
	ASSERT_EQ (native.delivered.size (), 3u);
	for (size_t i = 0; i < 3; ++i)
		EXPECT_EQ (native.delivered[i][0], i + 1);
	EXPECT_TRUE (peer.messageIDs.empty ()) << "no fallback message on the native road";
}

TEST_F (DataExchangeTest, NativeBlockIsHeldUntilSentOrDiscarded)
{
	host.dataExchange = &native;
	connect (2);
	handler->onActivate (setup);
	const auto first = handler->getCurrentOrNewBlock ();
	// While a block is held, asking again returns the same block.
	EXPECT_EQ (handler->getCurrentOrNewBlock (), first);
	EXPECT_TRUE (handler->discardCurrentBlock ());
	EXPECT_EQ (native.discarded, 1);
	EXPECT_TRUE (native.delivered.empty ());

	native.refuseLock = true; // the host's queue is full
	// With the host refusing to lock a block, the handler hands out the invalid block, and there
	// is nothing to send.
	EXPECT_EQ (handler->getCurrentOrNewBlock (), InvalidDataExchangeBlock);
	EXPECT_FALSE (handler->sendCurrentBlock ());
}

TEST_F (DataExchangeTest, NativeCloseFreesTheHeldBlockAndNothingFollows)
{
	host.dataExchange = &native;
	connect (1);
	handler->onActivate (setup);
	ASSERT_NE (handler->getCurrentOrNewBlock (), InvalidDataExchangeBlock);
	// Deactivation discards the held block before closing the host's queue.
	handler->onDeactivate ();
	EXPECT_EQ (native.discarded, 1);
	EXPECT_EQ (native.closeCount, 1);
	EXPECT_FALSE (handler->isNativeQueueOpen ());

	EXPECT_EQ (handler->getCurrentOrNewBlock (), InvalidDataExchangeBlock);
	EXPECT_FALSE (handler->sendCurrentBlock ());
	// A second deactivation and the handler's destruction must not call the closed queue.
	// native.misuses counts such calls.
	handler->onDeactivate ();
	handler.reset ();
	EXPECT_EQ (native.misuses, 0) << "a call reached the host's queue after it was closed";
	EXPECT_TRUE (native.delivered.empty ());
}

TEST_F (DataExchangeTest, MessagesAreUsedWhenTheHostQueueIsRefusedOrNotWanted)
{
	struct Case
	{
		const char* name;
		bool hostRefuses;
		bool forceMessages;
	};
	// Each case reaches the fallback by a different road: the host refusing its queue, or
	// activation forcing messages.
	for (const Case c : {Case {"host refuses", true, false}, Case {"forced", false, true}})
	{
		SCOPED_TRACE (c.name);
		native.refuseOpen = c.hostRefuses;
		host.dataExchange = &native;
		host.runLoop = &runLoop;
		peer.receiver.events.clear ();
		connect (1);
		handler->onActivate (setup, c.forceMessages);
		EXPECT_TRUE (handler->isMessageQueueOpen ());
		ASSERT_TRUE (publish (9));
		// Blocks travel only when the run loop's timer fires, which pump simulates.
		runLoop.pump ();
		EXPECT_EQ (received (), (Events {"opened 7 40", blockEvent (9)}));
		EXPECT_TRUE (native.delivered.empty ());
		handler.reset ();
	}
}

//--- The message fallback

TEST_F (DataExchangeTest, FallbackDeliversBlocksInOrderOnTheTimer)
{
	host.runLoop = &runLoop;
	connect (4);
	handler->onActivate (setup);
	ASSERT_TRUE (handler->isMessageQueueOpen ());
	EXPECT_EQ (received (), Events {"opened 7 40"});

	ASSERT_TRUE (publish (1));
	ASSERT_TRUE (publish (2));
	// Before the pump only the opening event has arrived.
	EXPECT_EQ (received ().size (), 1u) << "blocks travel only on the main thread's timer";
	runLoop.pump ();
	ASSERT_TRUE (publish (3));
	runLoop.pump ();
	EXPECT_EQ (received (), (Events {"opened 7 40", blockEvent (1), blockEvent (2), blockEvent (3)}));
	EXPECT_EQ (peer.messageIDs, (std::vector<std::string> {"DataExchangeQueueOpened", "DataExchange",
	                                                       "DataExchange", "DataExchange"}));
}

TEST_F (DataExchangeTest, FallbackQueueFullRefusesBlocksUntilDrained)
{
	host.runLoop = &runLoop;
	connect (2);
	handler->onActivate (setup);
	EXPECT_TRUE (publish (1));
	EXPECT_TRUE (publish (2));
	// Both blocks are waiting for the timer, so the third publish gets none. Its value, 3, never
	// reaches the receiver.
	EXPECT_FALSE (publish (3)) << "a full queue hands out no block";
	runLoop.pump ();
	EXPECT_TRUE (publish (4));
	runLoop.pump ();
	EXPECT_EQ (received (), (Events {"opened 7 40", blockEvent (1), blockEvent (2), blockEvent (4)}));
}

TEST_F (DataExchangeTest, FallbackBlocksAreAligned)
{
	host.runLoop = &runLoop;
	connect (3);
	handler->onActivate (setup);
	for (int i = 0; i < 3; ++i)
	{
		const auto block = handler->getCurrentOrNewBlock ();
		ASSERT_NE (block.data, nullptr);
		// The 32-byte alignment comes from config.alignment in connect.
		EXPECT_EQ (reinterpret_cast<uintptr_t> (block.data) % 32, 0u);
		// Sending releases the current block, so each pass takes a new one. All three blocks are
		// in use at once, since nothing is pumped.
		handler->sendCurrentBlock ();
	}
}

TEST_F (DataExchangeTest, DiscardedBlockIsReusedAndNeverSent)
{
	host.runLoop = &runLoop;
	connect (1);
	handler->onActivate (setup);
	const auto first = handler->getCurrentOrNewBlock ();
	ASSERT_TRUE (handler->discardCurrentBlock ());
	runLoop.pump ();
	// The discarded block is not sent, so the pump delivers nothing beyond the opening event.
	EXPECT_EQ (received ().size (), 1u);
	// The only block returns to the pool and is handed out again.
	EXPECT_EQ (handler->getCurrentOrNewBlock ().data, first.data);
	// With one held block, two discards in a row cannot both succeed.
	EXPECT_FALSE (handler->discardCurrentBlock () && handler->discardCurrentBlock ());
}

TEST_F (DataExchangeTest, CloseSendsPendingBlocksThenTheCloseAndNothingAfter)
{
	host.runLoop = &runLoop;
	connect (2);
	handler->onActivate (setup);
	ASSERT_TRUE (publish (1));
	// Deactivation delivers the pending block and the close message at once, without a pump.
	handler->onDeactivate ();
	EXPECT_EQ (received (), (Events {"opened 7 40", blockEvent (1), "closed 7"}));
	EXPECT_TRUE (runLoop.timers.empty ()) << "the timer is unregistered";

	// No event follows, even when a timer fires after being unregistered. Publishing after the
	// close also fails.
	runLoop.pumpEvenUnregistered (); // a host that calls a stale timer once more
	EXPECT_FALSE (publish (2));
	EXPECT_EQ (received ().size (), 3u);

	// Activating again opens a fresh queue.
	handler->onActivate (setup);
	ASSERT_TRUE (publish (5));
	runLoop.pump ();
	EXPECT_EQ (received ().back (), blockEvent (5));
}

TEST_F (DataExchangeTest, ReplacedOrDisconnectedHandlerClosesItsQueue)
{
	host.runLoop = &runLoop;
	for (const bool replace : {true, false})
	{
		SCOPED_TRACE (replace ? "replaced" : "disconnected");
		peer.receiver.events.clear ();
		connect (2);
		handler->onActivate (setup);
		ASSERT_TRUE (publish (1));
		if (replace)
			connect (2); // the processor makes a new handler on every connection
		else
		{
			sdktest::ControllerPeer otherPeer;
			// Disconnecting a different peer must leave the queue open.
			handler->onDisconnect (&otherPeer);
			EXPECT_TRUE (handler->isMessageQueueOpen ()) << "another peer's disconnection";
			handler->onDisconnect (&peer);
		}
		EXPECT_EQ (received (), (Events {"opened 7 40", blockEvent (1), "closed 7"}));
		// A stale timer firing after the close delivers nothing.
		runLoop.pumpEvenUnregistered ();
		EXPECT_EQ (received ().size (), 3u);
	}
	EXPECT_TRUE (runLoop.timers.empty ());
}

TEST_F (DataExchangeTest, WithoutRunLoopNothingArrivesUntilTheHostOffersOne)
{
	// The address of view serves only as the key under which a frame's run loop is offered and
	// withdrawn.
	int view = 0; // stands for an editor view
	auto controllerRunLoop = Linux::InstanceRunLoop::create ();
	struct Case
	{
		const char* name;
		std::function<void (Linux::IRunLoop*)> offer;
	};
	const Case cases[] = {
	    {"handed to the handler", [&] (Linux::IRunLoop* loop) { handler->setRunLoop (loop); }},
	    {"an editor's plug frame of this instance",
	     [&] (Linux::IRunLoop* loop) { handler->instanceRunLoop ().offerFrame (&view, loop); }},
	    {"lent by the controller side, whose editor's frame has one",
	     [&] (Linux::IRunLoop* loop) {
		     peer.handler.lendRunLoop (controllerRunLoop);
		     controllerRunLoop->offerFrame (&view, loop);
	     }},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.name);
		peer.receiver.events.clear ();
		connect (1);
		handler->onActivate (setup);
		ASSERT_TRUE (publish (1));
		// With no run loop there is no timer, so the one sent block stays queued and no second
		// block is free.
		EXPECT_FALSE (publish (2)) << "the only block waits for a timer";
		EXPECT_EQ (received (), Events {"opened 7 40"});

		c.offer (&runLoop);
		// Offering a loop in any of the three ways registers exactly one timer on it.
		ASSERT_EQ (runLoop.timers.size (), 1u);
		runLoop.pump ();
		EXPECT_EQ (received (), (Events {"opened 7 40", blockEvent (1)}));
		handler.reset ();
		EXPECT_TRUE (runLoop.timers.empty ());
		// The frame is withdrawn again so the next case starts without it.
		controllerRunLoop->withdrawFrame (&view);
	}
}

TEST_F (DataExchangeTest, TimerMovesWithTheInstanceRunLoopAndLeavesAWithdrawnFrameAtOnce)
{
	sdktest::FakeRunLoop frameRunLoop;
	int view = 0;
	host.runLoop = &runLoop;
	connect (1);
	handler->onActivate (setup);
	ASSERT_EQ (runLoop.timers.size (), 1u);

	struct Step
	{
		const char* name;
		std::function<void ()> action;
		size_t onContextLoop, onFrameLoop;
	};
	// The timer follows an offered frame's loop ahead of the context's loop and returns to the
	// context's loop when the frame is withdrawn. With the context's loop cleared, only a frame's
	// loop can hold it.
	const Step steps[] = {
	    {"frame offered", [&] { handler->instanceRunLoop ().offerFrame (&view, &frameRunLoop); }, 0, 1},
	    {"frame withdrawn", [&] { handler->instanceRunLoop ().withdrawFrame (&view); }, 1, 0},
	    {"context gone", [&] { handler->setRunLoop (nullptr); }, 0, 0},
	    {"frame offered again", [&] { handler->instanceRunLoop ().offerFrame (&view, &frameRunLoop); }, 0, 1},
	    {"deactivated", [&] { handler->onDeactivate (); }, 0, 0},
	};
	for (const auto& step : steps)
	{
		SCOPED_TRACE (step.name);
		step.action ();
		EXPECT_EQ (runLoop.timers.size (), step.onContextLoop);
		EXPECT_EQ (frameRunLoop.timers.size (), step.onFrameLoop);
	}
	// frameRunLoop is a local of this test body and is destroyed before TearDown resets the
	// handler.
	handler.reset (); // before the frame's run loop goes
}

TEST_F (DataExchangeTest, RunLoopOfferedEarlierIsTakenAtActivation)
{
	// The loop is set on the process-wide host run loop before connecting, while the host context
	// offers none.
	Linux::HostRunLoop::instance ().set (&runLoop);
	connect (1);
	handler->onActivate (setup);
	ASSERT_TRUE (publish (3));
	runLoop.pump ();
	EXPECT_EQ (received (), (Events {"opened 7 40", blockEvent (3)}));
}

TEST_F (DataExchangeTest, DisabledHandlerHandsOutNoBlock)
{
	host.runLoop = &runLoop;
	connect (1);
	handler->onActivate (setup);
	handler->enable (false);
	EXPECT_FALSE (handler->isEnabled ());
	// A disabled handler hands out no block even though its queue is open.
	EXPECT_FALSE (publish (1));
	handler->enable (true);
	EXPECT_TRUE (publish (1));
}

TEST_F (DataExchangeTest, NoQueueForARefusedOrUnusableConfiguration)
{
	struct Case
	{
		const char* name;
		bool accept;
		uint32 blockSize;
		uint32 numBlocks;
	};
	// The absurd case asks for 0x7FFFFFFF bytes times 1000 blocks. A queue must not open and the
	// peer must get no message.
	const Case cases[] = {
	    {"callback refuses", false, 40, 1},
	    {"zero block size", true, 0, 1},
	    {"zero blocks", true, 40, 0},
	    {"absurd size", true, 0x7FFFFFFF, 1000},
	};
	host.runLoop = &runLoop;
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.name);
		DataExchangeHandler refused (processor.get (),
		                             [&c] (DataExchangeHandler::Config& config, const ProcessSetup&) {
			                             config.blockSize = c.blockSize;
			                             config.numBlocks = c.numBlocks;
			                             return c.accept;
		                             });
		refused.onConnect (&peer, &host);
		refused.onActivate (setup);
		EXPECT_FALSE (refused.isMessageQueueOpen ());
		EXPECT_EQ (refused.getCurrentOrNewBlock (), InvalidDataExchangeBlock);
		EXPECT_TRUE (peer.messageIDs.empty ());
	}
	// An empty callback is treated like a refusal: no queue opens.
	DataExchangeHandler noCallback (processor.get (), DataExchangeHandler::ConfigCallback {});
	noCallback.onConnect (&peer, &host);
	noCallback.onActivate (setup);
	EXPECT_FALSE (noCallback.isMessageQueueOpen ());
}

// Numbers published on a second thread arrive complete and in order through the lock-free
// fallback queue while the main thread drains it.
class SequenceReceiver : public sdktest::RecordingReceiver
{
public:
	void PLUGIN_API onDataExchangeBlocksReceived (DataExchangeUserContextID, uint32 numBlocks,
	                                              DataExchangeBlock* blocks, TBool) override
	{
		for (uint32 i = 0; i < numBlocks; ++i)
		{
			uint32 number = 0;
			// memcpy reads the first four bytes without relying on the block's alignment.
			std::memcpy (&number, blocks[i].data, sizeof (number));
			numbers.push_back (number);
		}
	}
	std::vector<uint32> numbers;
};

TEST (DataExchangeThreads, AudioThreadBlocksArriveCompleteAndInOrder)
{
	// 20000 numbers pass through only four 4-byte blocks, so the audio thread keeps hitting a full
	// queue while the main thread drains it.
	constexpr uint32 kCount = 20000;
	SequenceReceiver receiver;
	sdktest::ControllerPeer peer (&receiver);
	sdktest::FakeRunLoop runLoop;
	sdktest::FakeHostContext host;
	host.runLoop = &runLoop;
	auto processor = owned (new sdktest::TestEffect);
	DataExchangeHandler handler (processor.get (),
	                             [] (DataExchangeHandler::Config& config, const ProcessSetup&) {
		                             config.blockSize = sizeof (uint32);
		                             config.numBlocks = 4;
		                             return true;
	                             });
	handler.onConnect (&peer, &host);
	handler.onActivate (ProcessSetup {kRealtime, kSample32, 64, 48000.0});

	std::atomic<bool> done {false};
	std::thread audio ([&] {
		for (uint32 number = 0; number < kCount;)
		{
			const auto block = handler.getCurrentOrNewBlock ();
			if (block.blockID == InvalidDataExchangeBlockID)
			{
				std::this_thread::yield (); // queue full: the main thread has not drained yet
				continue;
			}
			std::memcpy (block.data, &number, sizeof (number));
			handler.sendCurrentBlock ();
			++number;
		}
		done = true;
	});
	// The main thread keeps pumping until the audio thread has sent everything or 20 seconds pass.
	const auto deadline = std::chrono::steady_clock::now () + std::chrono::seconds (20);
	while (!done && std::chrono::steady_clock::now () < deadline)
		runLoop.pump ();
	audio.join ();
	// One more pump delivers the blocks sent after the loop's last pump.
	runLoop.pump ();

	ASSERT_EQ (receiver.numbers.size (), kCount);
	for (uint32 i = 0; i < kCount; ++i)
		ASSERT_EQ (receiver.numbers[i], i);
	handler.onDeactivate ();
}

//--- The controller side

IPtr<IMessage> message (const char* id, int64 context, const char* intName = nullptr,
                        int64 intValue = 0, const std::vector<uint8>* data = nullptr)
{
	// owned adopts the new message's reference. A negative context leaves out UserContextID, an
	// intName adds one more integer, and data becomes the "Data" binary.
	auto msg = owned (static_cast<IMessage*> (new HostMessage));
	msg->setMessageID (id);
	if (context >= 0)
		msg->getAttributes ()->setInt ("UserContextID", context);
	if (intName)
		msg->getAttributes ()->setInt (intName, intValue);
	if (data)
		msg->getAttributes ()->setBinary ("Data", data->data (), static_cast<uint32> (data->size ()));
	return msg;
}

TEST (DataExchangeReceiverHandler, DeliversOnlyBlocksOfAnOpenQueue)
{
	sdktest::RecordingReceiver receiver;
	DataExchangeReceiverHandler handler (&receiver);
	const std::vector<uint8> four {4, 4, 4, 4};
	const std::vector<uint8> three {3, 3, 3};

	struct Step
	{
		const char* name;
		IPtr<IMessage> msg;
		bool handled;
		const char* event; // what the receiver is told, if anything
	};
	// Only a message with a foreign ID is left unhandled. A block is passed on only when it comes
	// between an open that carries BlockSize and the close, has the queue's context and has
	// exactly that size.
	const Step steps[] = {
	    {"another message", message ("TextMessage", 3), false, nullptr},
	    {"block before open", message ("DataExchange", 3, nullptr, 0, &four), true, nullptr},
	    {"open without size", message ("DataExchangeQueueOpened", 3), true, nullptr},
	    {"open", message ("DataExchangeQueueOpened", 3, "BlockSize", 4), true, "opened 3 4"},
	    {"block", message ("DataExchange", 3, nullptr, 0, &four), true, "block 3 4 first byte 4"},
	    {"block of the wrong size", message ("DataExchange", 3, nullptr, 0, &three), true, nullptr},
	    {"block of another queue", message ("DataExchange", 9, nullptr, 0, &four), true, nullptr},
	    {"block without data", message ("DataExchange", 3), true, nullptr},
	    {"block without context", message ("DataExchange", -1, nullptr, 0, &four), true, nullptr},
	    {"close", message ("DataExchangeQueueClosed", 3), true, "closed 3"},
	    {"block after close", message ("DataExchange", 3, nullptr, 0, &four), true, nullptr},
	    {"second close", message ("DataExchangeQueueClosed", 3), true, nullptr},
	};
	for (const auto& step : steps)
	{
		SCOPED_TRACE (step.name);
		const auto before = receiver.events.size ();
		EXPECT_EQ (handler.onMessage (step.msg), step.handled);
		if (step.event)
		{
			ASSERT_EQ (receiver.events.size (), before + 1);
			EXPECT_EQ (receiver.events.back (), step.event);
		}
		else
			EXPECT_EQ (receiver.events.size (), before);
	}
	// A null message is not handled.
	EXPECT_FALSE (handler.onMessage (nullptr));
}

} // namespace
