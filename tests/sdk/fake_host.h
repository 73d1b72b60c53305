// Stand-ins for the host side of the SDK tests: a run loop whose timers the test pumps, a host
// context that answers the interfaces a test asks for, the host's data exchange, a connection
// peer that hands messages to a receiver, and a receiver that records what arrives. They live
// on the test's stack; reference counts are not tracked.
#pragma once

#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/utility/dataexchange.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstdataexchange.h"
#include "pluginterfaces/vst/ivsthostapplication.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace sdktest {

using namespace Steinberg;
using namespace Steinberg::Vst;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

template <typename Interface>
bool answer (const TUID iid, void** obj, Interface* self)
{
	if (!FUnknownPrivate::iidEqual (iid, Interface::iid))
		return false;
	*obj = self;
	return true;
}

#define SDKTEST_UNCOUNTED                                                                          \
	uint32 PLUGIN_API addRef () override { return 1; }                                              \
	uint32 PLUGIN_API release () override { return 1; }

class FakeRunLoop : public Linux::IRunLoop
{
public:
	tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
	{
		if (answer<Linux::IRunLoop> (queried, obj, this) || answer<FUnknown> (queried, obj, this))
			return kResultOk;
		*obj = nullptr;
		return kNoInterface;
	}
	SDKTEST_UNCOUNTED

	tresult PLUGIN_API registerEventHandler (Linux::IEventHandler*, Linux::FileDescriptor) override
	{
		return kResultOk;
	}
	tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler*) override { return kResultOk; }
	tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler,
	                                  Linux::TimerInterval milliseconds) override
	{
		if (!handler || milliseconds == 0)
			return kInvalidArgument;
		timers.emplace_back (handler);
		everRegistered.emplace_back (handler);
		return kResultOk;
	}
	tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
	{
		auto it = std::find_if (timers.begin (), timers.end (),
		                        [handler] (const auto& timer) { return timer.get () == handler; });
		if (it == timers.end ())
			return kResultFalse;
		timers.erase (it);
		return kResultOk;
	}

	// Runs every registered timer once, as the host's loop would.
	void pump ()
	{
		const auto due = timers;
		for (const auto& timer : due)
			timer->onTimer ();
	}
	// Calls timers that were unregistered too, as a late host might.
	void pumpEvenUnregistered ()
	{
		for (const auto& timer : everRegistered)
			timer->onTimer ();
	}

	std::vector<IPtr<Linux::ITimerHandler>> timers;
	std::vector<IPtr<Linux::ITimerHandler>> everRegistered;
};

// The host's own data exchange: a pool of blocks; freed blocks sent to the controller are kept
// in order. Any call on a closed or unknown queue is counted as a misuse.
class FakeHostDataExchange : public IDataExchangeHandler
{
public:
	tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
	{
		if (answer<IDataExchangeHandler> (queried, obj, this) || answer<FUnknown> (queried, obj, this))
			return kResultOk;
		*obj = nullptr;
		return kNoInterface;
	}
	SDKTEST_UNCOUNTED

	tresult PLUGIN_API openQueue (IAudioProcessor* processor, uint32 blockSize, uint32 numBlocks,
	                              uint32 alignment, DataExchangeUserContextID userContextID,
	                              DataExchangeQueueID* outID) override
	{
		if (refuseOpen || !outID)
			return kResultFalse;
		openedFor = processor;
		openedBlockSize = blockSize;
		openedAlignment = alignment;
		openedContext = userContextID;
		storage.assign (numBlocks, std::vector<uint8> (blockSize));
		locked.assign (numBlocks, false);
		open = true;
		*outID = ++lastQueueID;
		return kResultOk;
	}
	tresult PLUGIN_API closeQueue (DataExchangeQueueID queueID) override
	{
		if (!valid (queueID))
			return kResultFalse;
		open = false;
		++closeCount;
		return kResultOk;
	}
	tresult PLUGIN_API lockBlock (DataExchangeQueueID queueID, DataExchangeBlock* block) override
	{
		if (!valid (queueID))
			return kResultFalse;
		if (refuseLock)
			return kOutOfMemory;
		for (uint32 i = 0; i < locked.size (); ++i)
		{
			if (locked[i])
				continue;
			locked[i] = true;
			*block = {storage[i].data (), static_cast<uint32> (storage[i].size ()), i};
			return kResultOk;
		}
		return kOutOfMemory;
	}
	tresult PLUGIN_API freeBlock (DataExchangeQueueID queueID, DataExchangeBlockID blockID,
	                              TBool sendToController) override
	{
		if (!valid (queueID) || blockID >= locked.size () || !locked[blockID])
			return kResultFalse;
		locked[blockID] = false;
		if (sendToController)
			delivered.push_back (storage[blockID]);
		else
			++discarded;
		return kResultOk;
	}

	bool refuseOpen = false;
	bool refuseLock = false;
	bool open = false;
	int misuses = 0;
	int closeCount = 0;
	int discarded = 0;
	IAudioProcessor* openedFor = nullptr;
	uint32 openedBlockSize = 0;
	uint32 openedAlignment = 0;
	DataExchangeUserContextID openedContext = 0;
	std::vector<std::vector<uint8>> delivered;

private:
	bool valid (DataExchangeQueueID queueID)
	{
		if (open && queueID == lastQueueID)
			return true;
		++misuses;
		return false;
	}
	DataExchangeQueueID lastQueueID = 100;
	std::vector<std::vector<uint8>> storage;
	std::vector<bool> locked;
};

// A host context: IHostApplication (messages come from the SDK copy's host classes), and the
// host's data exchange and run loop when the test gives them.
class FakeHostContext : public IHostApplication
{
public:
	tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
	{
		if (answer<IHostApplication> (queried, obj, this) || answer<FUnknown> (queried, obj, this))
			return kResultOk;
		if (dataExchange && answer<IDataExchangeHandler> (queried, obj, dataExchange))
			return kResultOk;
		if (runLoop && answer<Linux::IRunLoop> (queried, obj, runLoop))
			return kResultOk;
		*obj = nullptr;
		return kNoInterface;
	}
	SDKTEST_UNCOUNTED

	tresult PLUGIN_API getName (String128 name) override { return application.getName (name); }
	tresult PLUGIN_API createInstance (TUID cid, TUID interfaceID, void** obj) override
	{
		return application.createInstance (cid, interfaceID, obj);
	}

	IDataExchangeHandler* dataExchange = nullptr;
	Linux::IRunLoop* runLoop = nullptr;

private:
	HostApplication application; // the copy's host application never deletes itself
};

// What the controller's receiver is told.
class RecordingReceiver : public IDataExchangeReceiver
{
public:
	virtual ~RecordingReceiver () = default;

	tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
	{
		if (answer<IDataExchangeReceiver> (queried, obj, this) || answer<FUnknown> (queried, obj, this))
			return kResultOk;
		*obj = nullptr;
		return kNoInterface;
	}
	SDKTEST_UNCOUNTED

	void PLUGIN_API queueOpened (DataExchangeUserContextID context, uint32 blockSize,
	                             TBool& dispatchOnBackgroundThread) override
	{
		events.push_back ("opened " + std::to_string (context) + " " + std::to_string (blockSize) +
		                  (dispatchOnBackgroundThread ? " background" : ""));
	}
	void PLUGIN_API queueClosed (DataExchangeUserContextID context) override
	{
		events.push_back ("closed " + std::to_string (context));
	}
	void PLUGIN_API onDataExchangeBlocksReceived (DataExchangeUserContextID context,
	                                              uint32 numBlocks, DataExchangeBlock* blocks,
	                                              TBool onBackgroundThread) override
	{
		for (uint32 i = 0; i < numBlocks; ++i)
		{
			const auto* bytes = static_cast<const uint8*> (blocks[i].data);
			events.push_back ("block " + std::to_string (context) + " " +
			                  std::to_string (blocks[i].size) + " first byte " +
			                  std::to_string (bytes[0]) + (onBackgroundThread ? " background" : ""));
		}
	}

	std::vector<std::string> events;
};

// The controller's end of the connection: every message goes to its receiver handler; the
// message identifiers are recorded in order.
class ControllerPeer : public IConnectionPoint
{
public:
	ControllerPeer () = default;
	explicit ControllerPeer (IDataExchangeReceiver* otherReceiver) : handler (otherReceiver) {}

	tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
	{
		if (answer<IConnectionPoint> (queried, obj, this) || answer<FUnknown> (queried, obj, this))
			return kResultOk;
		*obj = nullptr;
		return kNoInterface;
	}
	SDKTEST_UNCOUNTED

	tresult PLUGIN_API connect (IConnectionPoint*) override { return kResultOk; }
	tresult PLUGIN_API disconnect (IConnectionPoint*) override { return kResultOk; }
	tresult PLUGIN_API notify (IMessage* message) override
	{
		messageIDs.emplace_back (message->getMessageID ());
		return handler.onMessage (message) ? kResultOk : kResultFalse;
	}

	RecordingReceiver receiver;
	DataExchangeReceiverHandler handler {&receiver};
	std::vector<std::string> messageIDs;
};

#undef SDKTEST_UNCOUNTED
#pragma GCC diagnostic pop

} // namespace sdktest
