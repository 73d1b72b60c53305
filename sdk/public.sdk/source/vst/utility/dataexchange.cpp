/*
 * Moves fixed-size data blocks from an audio processor to its controller side. On activation the
 * config callback chooses block size and count; the host's native queue is opened when the host
 * context offers IDataExchangeHandler, otherwise a message fallback is used: a local MessageQueue
 * whose blocks the audio thread fills and hands over through lock-free index rings, drained by a
 * timer on the instance's run loop into IMessage notifications. The atomic mode tells the
 * audio-thread calls which road is open. DataExchangeReceiverHandler parses those messages on the
 * other side, tracks queues by user context ID and passes each block to the receiver.
 */
#include "public.sdk/source/vst/utility/dataexchange.h"

#include "public.sdk/source/main/instancerunloop.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivsthostapplication.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace Steinberg {
namespace Vst {

namespace {

// These message IDs and attribute names are written by DataExchangeHandler and matched by
// DataExchangeReceiverHandler, so both sides must use the same strings.
constexpr const char* kQueueOpenedMessage = "DataExchangeQueueOpened";
constexpr const char* kBlockMessage = "DataExchange";
constexpr const char* kQueueClosedMessage = "DataExchangeQueueClosed";
constexpr const char* kUserContextIDAttribute = "UserContextID";
constexpr const char* kBlockSizeAttribute = "BlockSize";
constexpr const char* kDataAttribute = "Data";
// Our addition to the queue-opened message: the key of the processor side's run-loop holder,
// so that the controller side can lend it its own run loop (see DataExchangeReceiverHandler).
constexpr const char* kRunLoopKeyAttribute = "RunLoopKey";

// How often the main thread sends the blocks the audio thread has filled.
constexpr Linux::TimerInterval kDrainIntervalMilliseconds = 10;
// Limits of one message-fallback queue (its memory is allocated on the main thread).
constexpr uint32 kMaxBlocks = 1024;
// Stride times block count above this size makes openMessageQueue return without opening anything.
constexpr uint64 kMaxQueueBytes = 64u * 1024u * 1024u;
// Marks that no block is held; no real index reaches it because numBlocks is at most kMaxBlocks.
constexpr uint32 kNoIndex = 0xFFFFFFFFu;

// queryInterface hands back an added reference, which owned adopts without adding another; a null
// or unsupported object gives an empty pointer.
template <typename T>
IPtr<T> queryFrom (FUnknown* unknown)
{
	if (!unknown)
		return {};
	T* result = nullptr;
	if (unknown->queryInterface (T::iid, reinterpret_cast<void**> (&result)) != kResultOk)
		return {};
	return owned (result);
}

// Fixed-capacity ring of block indices for one producer thread and one consumer thread.
class IndexRing
{
public:
	// One slot always stays empty so that full (next write equals read) differs from empty (read
	// equals write); 4 blocks use 5 slots.
	explicit IndexRing (uint32 capacityIn)
	: capacity (capacityIn + 1), slots (new uint32[capacityIn + 1])
	{
	}

	bool push (uint32 value) noexcept
	{
		const uint32 tail = writePos.load (std::memory_order_relaxed);
		const uint32 next = (tail + 1) % capacity;
		// Only the producer moves writePos, so it reads it relaxed; the acquire on readPos pairs
		// with pop's release so a slot is not reused before the consumer has read it.
		if (next == readPos.load (std::memory_order_acquire))
			return false;
		slots[tail] = value;
		// The release store publishes slots[tail] before the consumer can see the new position.
		writePos.store (next, std::memory_order_release);
		return true;
	}

	bool pop (uint32& value) noexcept
	{
		const uint32 head = readPos.load (std::memory_order_relaxed);
		// The acquire pairs with push's release, making the slot value visible before it is read.
		if (head == writePos.load (std::memory_order_acquire))
			return false;
		value = slots[head];
		readPos.store ((head + 1) % capacity, std::memory_order_release);
		return true;
	}

private:
	const uint32 capacity;
	std::unique_ptr<uint32[]> slots;
	std::atomic<uint32> readPos {0};
	std::atomic<uint32> writePos {0};
};

uint32 sanitisedAlignment (uint32 alignment)
{
	// Starts at the platform's largest fundamental alignment and doubles until it reaches the
	// request, stopping at 4096, so the result is a power of two as aligned new needs; with a
	// 16-byte start, 24 gives 32 and 0 gives 16.
	uint32 result = alignof (std::max_align_t);
	while (result < alignment && result < 4096u)
		result <<= 1;
	return result;
}

IPtr<IMessage> allocateMessage (IHostApplication* hostApp, const char* messageID)
{
	if (!hostApp)
		return {};
	TUID iid;
	IMessage::iid.toTUID (iid);
	IMessage* message = nullptr;
	// The same interface ID serves as class and interface ID; the returned reference is adopted by
	// owned.
	if (hostApp->createInstance (iid, iid, reinterpret_cast<void**> (&message)) != kResultOk ||
	    !message)
		return {};
	auto result = owned (message);
	result->setMessageID (messageID);
	return result;
}

// The message fallback's queue: numBlocks blocks in one aligned allocation. The audio thread
// takes free blocks and hands back filled ones; the main thread sends the filled ones and
// returns them to the free ring. Each ring has one producer and one consumer.
class MessageQueue
{
public:
	static uint64 strideFor (uint32 blockSize, uint32 alignment)
	{
		// Rounds the block size up to a multiple of the alignment in 64 bits so every block starts
		// aligned; size 100 at alignment 32 gives a stride of 128.
		return (uint64 {blockSize} + alignment - 1) / alignment * alignment;
	}

	// All blocks start zeroed and in the free ring; the allocation can throw bad_alloc, which
	// openMessageQueue catches.
	MessageQueue (uint32 blockSizeIn, uint32 numBlocksIn, uint32 alignmentIn)
	: blockSize (blockSizeIn),
	  numBlocks (numBlocksIn),
	  stride (static_cast<uint32> (strideFor (blockSizeIn, alignmentIn))),
	  memory (static_cast<uint8*> (::operator new (static_cast<size_t> (stride) * numBlocksIn,
	                                               std::align_val_t (alignmentIn))),
	          AlignedDelete {std::align_val_t (alignmentIn)}),
	  freeBlocks (numBlocksIn),
	  filledBlocks (numBlocksIn)
	{
		std::memset (memory.get (), 0, static_cast<size_t> (stride) * numBlocks);
		for (uint32 i = 0; i < numBlocks; ++i)
			freeBlocks.push (i);
	}

	DataExchangeBlock block (uint32 index) const
	{
		// A block's ID is its index, so data pointer, size and ID all follow from one number.
		return {memory.get () + static_cast<size_t> (index) * stride, blockSize, index};
	}

	// Memory from aligned operator new must be freed with the same alignment, so the deleter
	// carries it.
	struct AlignedDelete
	{
		std::align_val_t alignment;
		void operator() (uint8* bytes) const { ::operator delete (bytes, alignment); }
	};

	const uint32 blockSize;
	const uint32 numBlocks;
	const uint32 stride;
	const std::unique_ptr<uint8, AlignedDelete> memory;
	IndexRing freeBlocks;   // main thread -> audio thread
	IndexRing filledBlocks; // audio thread -> main thread
};

// The timer the host's run loop calls; it outlives its owner when the host still holds it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor" // the base is released, never deleted
class DrainTimer : public Linux::ITimerHandler
{
public:
	// Holds a raw pointer to its owner; detach clears it so a timer the run loop still holds after
	// stopTimer no longer drains.
	explicit DrainTimer (DataExchangeHandler::Impl* ownerIn) : owner (ownerIn) {}
	virtual ~DrainTimer () = default;

	void detach () { owner = nullptr; }
	void PLUGIN_API onTimer () SMTG_OVERRIDE;

	tresult PLUGIN_API queryInterface (const TUID _iid, void** obj) SMTG_OVERRIDE
	{
		if (FUnknownPrivate::iidEqual (_iid, Linux::ITimerHandler::iid) ||
		    FUnknownPrivate::iidEqual (_iid, FUnknown::iid))
		{
			addRef ();
			*obj = static_cast<Linux::ITimerHandler*> (this);
			return kResultOk;
		}
		*obj = nullptr;
		return kNoInterface;
	}
	uint32 PLUGIN_API addRef () SMTG_OVERRIDE { return ++refCount; }
	// refCount starts at 1 for the creator's reference, and the last release deletes the timer.
	uint32 PLUGIN_API release () SMTG_OVERRIDE
	{
		const uint32 count = --refCount;
		if (count == 0)
			delete this;
		return count;
	}

private:
	DataExchangeHandler::Impl* owner;
	std::atomic<uint32> refCount {1};
};
#pragma GCC diagnostic pop

} // namespace

// The handler's state, listening to its run-loop holder for its whole life; the destructor closes
// first so the last blocks and the close message still go out over the running timer's loop.
struct DataExchangeHandler::Impl : Linux::InstanceRunLoop::Listener
{
	enum class Mode { Closed, Native, Messages };

	Impl (IAudioProcessor* processorIn, ConfigCallback callbackIn)
	: processor (processorIn), callback (std::move (callbackIn)), runLoops (Linux::InstanceRunLoop::create ())
	{
		runLoops->addListener (this);
	}

	virtual ~Impl ()
	{
		closeQueue ();
		runLoops->removeListener (this);
		stopTimer ();
	}

	//--- main thread
	void openQueue (const ProcessSetup& setup, bool forceMessages);
	void openMessageQueue (const Config& config);
	void closeQueue ();
	void drain ();
	void startTimer ();
	void stopTimer ();
	void sendQueueMessage (const char* messageID, bool withBlockSize);
	// The timer moves with the instance's run loop, and stops while it has none.
	void onInstanceRunLoopChanged (Linux::IRunLoop* newRunLoop) override
	{
		// Nothing changes while the timer already runs on the new loop; otherwise it stops, and
		// startTimer registers on the holder's current loop or stays stopped when there is none.
		if (timer && timerRunLoop.get () == newRunLoop)
			return;
		stopTimer ();
		startTimer ();
	}

	//--- audio thread
	DataExchangeBlock currentOrNewBlock ();
	bool sendCurrent ();
	bool discardCurrent ();

	IAudioProcessor* processor;
	ConfigCallback callback;
	IPtr<IConnectionPoint> connection;
	IPtr<IHostApplication> hostApp;
	IPtr<IDataExchangeHandler> hostHandler;
	std::shared_ptr<Linux::InstanceRunLoop> runLoops;
	IPtr<IDataExchangeHandler> queueHandler; // the host handler that holds the open native queue

	// Set on the main thread with release and read by the audio thread with acquire, so the queue
	// fields set before the store are visible once the new mode is.
	std::atomic<Mode> mode {Mode::Closed};
	std::atomic<bool> enabled {true};
	DataExchangeUserContextID userContextID {0};

	// Native road
	DataExchangeQueueID queueID {InvalidDataExchangeQueueID};
	DataExchangeBlock current {InvalidDataExchangeBlock};

	// Message road
	std::unique_ptr<MessageQueue> messages;
	uint32 currentIndex {kNoIndex}; // audio thread only
	uint32 spareIndex {kNoIndex};   // a discarded block kept by the audio thread
	IPtr<Linux::IRunLoop> timerRunLoop;
	DrainTimer* timer {nullptr};
};

namespace {
void PLUGIN_API DrainTimer::onTimer ()
{
	if (owner)
		owner->drain ();
}
} // namespace

// Any open queue is closed first; a missing or declining callback, or a zero block size or count,
// leaves the handler closed.
void DataExchangeHandler::Impl::openQueue (const ProcessSetup& setup, bool forceMessages)
{
	closeQueue ();
	Config config;
	if (!callback || !callback (config, setup))
		return;
	if (config.blockSize == 0 || config.numBlocks == 0)
		return;
	userContextID = config.userContextID;

	if (hostHandler && !forceMessages)
	{
		DataExchangeQueueID id = InvalidDataExchangeQueueID;
		// The native road needs both success and a valid queue ID; otherwise control falls through
		// to the message road.
		if (hostHandler->openQueue (processor, config.blockSize, config.numBlocks,
		                            config.alignment, config.userContextID, &id) == kResultOk &&
		    id != InvalidDataExchangeQueueID)
		{
			queueID = id;
			queueHandler = hostHandler;
			current = InvalidDataExchangeBlock;
			mode.store (Mode::Native, std::memory_order_release);
			return;
		}
	}
	openMessageQueue (config);
}

void DataExchangeHandler::Impl::openMessageQueue (const Config& config)
{
	// The fallback needs a connection to send over and at most kMaxBlocks blocks.
	if (!connection || config.numBlocks > kMaxBlocks)
		return;
	const uint32 alignment = sanitisedAlignment (config.alignment);
	// 1000 blocks of 100000 bytes at alignment 16 need 100,000,000 bytes, above the 67,108,864
	// limit, so nothing is opened.
	if (MessageQueue::strideFor (config.blockSize, alignment) * config.numBlocks > kMaxQueueBytes)
		return;
	try
	{
		messages = std::make_unique<MessageQueue> (config.blockSize, config.numBlocks, alignment);
	}
	catch (const std::bad_alloc&)
	{
		return;
	}
	// Indices are reset before the mode is published so the audio thread starts with no held
	// block.
	currentIndex = kNoIndex;
	spareIndex = kNoIndex;
	mode.store (Mode::Messages, std::memory_order_release);
	// Sent after messages exists, because the opened message carries its block size and the
	// run-loop key.
	sendQueueMessage (kQueueOpenedMessage, true);
	startTimer ();
}

void DataExchangeHandler::Impl::closeQueue ()
{
	// exchange makes the close run at most once per opening, and the audio thread sees Closed
	// before resources go away.
	const Mode previous = mode.exchange (Mode::Closed, std::memory_order_acq_rel);
	if (previous == Mode::Native)
	{
		// A block still locked by the audio thread goes back to the host unsent before the queue
		// closes.
		if (current.blockID != InvalidDataExchangeBlockID)
			queueHandler->freeBlock (queueID, current.blockID, false);
		queueHandler->closeQueue (queueID);
		queueHandler = nullptr;
		queueID = InvalidDataExchangeQueueID;
		current = InvalidDataExchangeBlock;
	}
	else if (previous == Mode::Messages)
	{
		// Blocks sent before the close still arrive, then the close; none after it.
		drain ();
		stopTimer ();
		sendQueueMessage (kQueueClosedMessage, false);
		messages.reset ();
		currentIndex = kNoIndex;
		spareIndex = kNoIndex;
	}
}

void DataExchangeHandler::Impl::sendQueueMessage (const char* messageID, bool withBlockSize)
{
	if (!connection)
		return;
	auto message = allocateMessage (hostApp, messageID);
	if (!message || !message->getAttributes ())
		return;
	message->getAttributes ()->setInt (kUserContextIDAttribute, userContextID);
	if (withBlockSize && messages)
	{
		message->getAttributes ()->setInt (kBlockSizeAttribute, messages->blockSize);
		// The key lets the receiver side find this instance's run-loop holder within the same
		// process.
		message->getAttributes ()->setInt (kRunLoopKeyAttribute, static_cast<int64> (runLoops->key ()));
	}
	connection->notify (message);
}

void DataExchangeHandler::Impl::drain ()
{
	if (!messages)
		return;
	uint32 index = 0;
	// Each popped block returns to the free ring whether or not a message could be built and sent.
	while (messages->filledBlocks.pop (index))
	{
		if (connection)
		{
			if (auto message = allocateMessage (hostApp, kBlockMessage))
			{
				if (auto* attributes = message->getAttributes ())
				{
					const auto block = messages->block (index);
					attributes->setInt (kUserContextIDAttribute, userContextID);
					attributes->setBinary (kDataAttribute, block.data, block.size);
					connection->notify (message);
				}
			}
		}
		messages->freeBlocks.push (index);
	}
}

void DataExchangeHandler::Impl::startTimer ()
{
	// At most one timer, and only while the message road is open.
	if (timer || mode.load (std::memory_order_acquire) != Mode::Messages)
		return;
	// Without a run loop the queue waits: the instance's holder tells when one comes.
	Linux::IRunLoop* runLoop = runLoops->get ();
	if (!runLoop)
		return;
	// The timer's first reference belongs to this Impl; when registration fails, releasing it
	// deletes the timer.
	auto* newTimer = new DrainTimer (this);
	if (runLoop->registerTimer (newTimer, kDrainIntervalMilliseconds) == kResultOk)
	{
		timer = newTimer;
		timerRunLoop = runLoop;
		return;
	}
	newTimer->release ();
}

void DataExchangeHandler::Impl::stopTimer ()
{
	if (!timer)
		return;
	// Detached first so a tick that still reaches the timer during unregistering does not drain.
	timer->detach ();
	if (timerRunLoop)
		timerRunLoop->unregisterTimer (timer);
	timer->release ();
	timer = nullptr;
	timerRunLoop = nullptr;
}

// Returns the same block until it is sent or discarded; in message mode a kept spare block is
// reused before the free ring is touched, and an empty ring gives InvalidDataExchangeBlock.
DataExchangeBlock DataExchangeHandler::Impl::currentOrNewBlock ()
{
	// A disabled handler hands out no block, though sendCurrent and discardCurrent still act on
	// one already held.
	if (!enabled.load (std::memory_order_relaxed))
		return InvalidDataExchangeBlock;
	switch (mode.load (std::memory_order_acquire))
	{
		case Mode::Native:
			if (current.blockID == InvalidDataExchangeBlockID)
			{
				DataExchangeBlock locked = InvalidDataExchangeBlock;
				if (queueHandler->lockBlock (queueID, &locked) == kResultOk &&
				    locked.blockID != InvalidDataExchangeBlockID)
					current = locked;
			}
			return current;
		case Mode::Messages:
			if (currentIndex == kNoIndex)
			{
				if (spareIndex != kNoIndex)
					std::swap (currentIndex, spareIndex);
				else if (!messages->freeBlocks.pop (currentIndex))
					currentIndex = kNoIndex;
			}
			return currentIndex == kNoIndex ? InvalidDataExchangeBlock : messages->block (currentIndex);
		case Mode::Closed: break;
	}
	return InvalidDataExchangeBlock;
}

bool DataExchangeHandler::Impl::sendCurrent ()
{
	switch (mode.load (std::memory_order_acquire))
	{
		case Mode::Native:
		{
			if (current.blockID == InvalidDataExchangeBlockID)
				return false;
			const bool sent = queueHandler->freeBlock (queueID, current.blockID, true) == kResultOk;
			current = InvalidDataExchangeBlock;
			return sent;
		}
		case Mode::Messages:
		{
			if (currentIndex == kNoIndex)
				return false;
			// The ring holds every block, so the push cannot fail.
			const bool sent = messages->filledBlocks.push (currentIndex);
			currentIndex = kNoIndex;
			return sent;
		}
		case Mode::Closed: break;
	}
	return false;
}

bool DataExchangeHandler::Impl::discardCurrent ()
{
	switch (mode.load (std::memory_order_acquire))
	{
		case Mode::Native:
		{
			if (current.blockID == InvalidDataExchangeBlockID)
				return false;
			const bool freed = queueHandler->freeBlock (queueID, current.blockID, false) == kResultOk;
			current = InvalidDataExchangeBlock;
			return freed;
		}
		case Mode::Messages:
			if (currentIndex == kNoIndex)
				return false;
			// The discarded block does not go back to the free ring but is kept as spare, so the
			// audio thread reuses it without a ring operation.
			spareIndex = currentIndex;
			currentIndex = kNoIndex;
			return true;
		case Mode::Closed: break;
	}
	return false;
}

//------------------------------------------------------------------------

DataExchangeHandler::DataExchangeHandler (IAudioProcessor* processor, ConfigCallback&& callback)
: impl (std::make_unique<Impl> (processor, std::move (callback)))
{
}

DataExchangeHandler::DataExchangeHandler (IAudioProcessor* processor, const ConfigCallback& callback)
: impl (std::make_unique<Impl> (processor, callback))
{
}

DataExchangeHandler::~DataExchangeHandler () noexcept = default;

void DataExchangeHandler::onConnect (IConnectionPoint* other, FUnknown* hostContext)
{
	// The host application and the native handler are both queried from the same host context;
	// either may be absent.
	impl->connection = other;
	impl->hostApp = queryFrom<IHostApplication> (hostContext);
	impl->hostHandler = queryFrom<IDataExchangeHandler> (hostContext);
	impl->runLoops->setContext (hostContext);
}

void DataExchangeHandler::onDisconnect (IConnectionPoint* other)
{
	// A disconnect naming a different connection point than the stored one is ignored.
	if (other && impl->connection && other != impl->connection.get ())
		return;
	// Only the message road needs the connection, so a native queue stays open.
	if (impl->mode.load (std::memory_order_acquire) == Impl::Mode::Messages)
		impl->closeQueue ();
	impl->connection = nullptr;
}

void DataExchangeHandler::onActivate (const ProcessSetup& setup, bool forceUseMessageHandling)
{
	impl->openQueue (setup, forceUseMessageHandling);
}

void DataExchangeHandler::onDeactivate () { impl->closeQueue (); }

DataExchangeBlock DataExchangeHandler::getCurrentOrNewBlock () { return impl->currentOrNewBlock (); }
bool DataExchangeHandler::sendCurrentBlock () { return impl->sendCurrent (); }
bool DataExchangeHandler::discardCurrentBlock () { return impl->discardCurrent (); }

void DataExchangeHandler::enable (bool state) { impl->enabled.store (state, std::memory_order_relaxed); }
bool DataExchangeHandler::isEnabled () const { return impl->enabled.load (std::memory_order_relaxed); }

void DataExchangeHandler::setRunLoop (Linux::IRunLoop* runLoop)
{
	impl->runLoops->setContextRunLoop (runLoop);
}

Linux::InstanceRunLoop& DataExchangeHandler::instanceRunLoop () const { return *impl->runLoops; }

bool DataExchangeHandler::isNativeQueueOpen () const
{
	return impl->mode.load (std::memory_order_acquire) == Impl::Mode::Native;
}

bool DataExchangeHandler::isMessageQueueOpen () const
{
	return impl->mode.load (std::memory_order_acquire) == Impl::Mode::Messages;
}

//------------------------------------------------------------------------

DataExchangeReceiverHandler::DataExchangeReceiverHandler (IDataExchangeReceiver* receiverIn)
: receiver (receiverIn)
{
}

DataExchangeReceiverHandler::~DataExchangeReceiverHandler () noexcept
{
	// Every followed holder stops following the lent run loop before this handler goes away.
	for (auto& queue : openQueues)
		if (queue.follower)
			queue.follower->stopFollowing (lent.get ());
}

void DataExchangeReceiverHandler::lendRunLoop (std::shared_ptr<Linux::InstanceRunLoop> runLoop)
{
	// Each followed holder moves from the previous lent loop to the new one; lending null only
	// stops following.
	const auto previous = std::move (lent);
	lent = std::move (runLoop);
	for (auto& queue : openQueues)
	{
		if (!queue.follower)
			continue;
		queue.follower->stopFollowing (previous.get ());
		if (lent)
			queue.follower->follow (lent);
	}
}

void DataExchangeReceiverHandler::findFollower (OpenQueue& queue, IAttributeList* attributes)
{
	// Only a holder of this process is found: a key from elsewhere names nothing here.
	int64 key = 0;
	std::shared_ptr<Linux::InstanceRunLoop> follower;
	// A missing key gives a null follower, which detaches any earlier one.
	if (attributes->getInt (kRunLoopKeyAttribute, key) == kResultOk)
		follower = Linux::InstanceRunLoop::find (static_cast<uint64> (key));
	// The same holder as before needs no change.
	if (follower == queue.follower)
		return;
	if (queue.follower)
		queue.follower->stopFollowing (lent.get ());
	queue.follower = std::move (follower);
	if (queue.follower && lent)
		queue.follower->follow (lent);
}

bool DataExchangeReceiverHandler::onMessage (IMessage* msg)
{
	if (!msg || !msg->getMessageID ())
		return false;
	const char* id = msg->getMessageID ();
	const bool opened = std::strcmp (id, kQueueOpenedMessage) == 0;
	const bool closed = std::strcmp (id, kQueueClosedMessage) == 0;
	const bool block = std::strcmp (id, kBlockMessage) == 0;
	if (!opened && !closed && !block)
		return false;

	IAttributeList* attributes = msg->getAttributes ();
	int64 contextValue = 0;
	// A message without a user context ID in the 32-bit range is claimed as handled but otherwise
	// ignored.
	if (!attributes || attributes->getInt (kUserContextIDAttribute, contextValue) != kResultOk ||
	    contextValue < 0 || contextValue > int64 {0xFFFFFFFF})
		return true;
	const auto context = static_cast<DataExchangeUserContextID> (contextValue);
	auto queue = std::find_if (openQueues.begin (), openQueues.end (),
	                           [context] (const OpenQueue& entry) { return entry.context == context; });

	if (opened)
	{
		int64 blockSize = 0;
		if (attributes->getInt (kBlockSizeAttribute, blockSize) != kResultOk || blockSize <= 0 ||
		    blockSize > int64 {0xFFFFFFFF})
			return true;
		const auto size = static_cast<uint32> (blockSize);
		// A second opened message for a known context updates its block size instead of adding a
		// second entry.
		if (queue != openQueues.end ())
			queue->blockSize = size;
		else
			queue = openQueues.insert (openQueues.end (), OpenQueue {context, size, nullptr});
		findFollower (*queue, attributes);
		TBool dispatchOnBackgroundThread = false;
		if (receiver)
			receiver->queueOpened (context, size, dispatchOnBackgroundThread);
		return true;
	}
	if (closed)
	{
		if (queue == openQueues.end ())
			return true;
		// The follower is moved out before erase destroys the entry, then stops following the lent
		// loop.
		const auto follower = std::move (queue->follower);
		openQueues.erase (queue);
		if (follower)
			follower->stopFollowing (lent.get ());
		if (receiver)
			receiver->queueClosed (context);
		return true;
	}

	const void* data = nullptr;
	uint32 size = 0;
	// A block is delivered only for an open context and only when its size equals that queue's
	// block size.
	if (queue == openQueues.end () || attributes->getBinary (kDataAttribute, data, size) != kResultOk ||
	    !data || size != queue->blockSize)
		return true;
	// The block points into the message's attribute data and carries ID 0.
	DataExchangeBlock received {const_cast<void*> (data), size, 0};
	if (receiver)
		receiver->onDataExchangeBlocksReceived (context, 1, &received, false);
	return true;
}

} // namespace Vst
} // namespace Steinberg
