// Processor-side and controller-side helpers of the data exchange: blocks of data from the
// audio thread to the edit controller, through the host's IDataExchangeHandler when it offers
// one, otherwise as messages over the component connection ("DataExchangeQueueOpened",
// "DataExchange", "DataExchangeQueueClosed"), sent by a timer on the host's run loop.
#pragma once

#include "public.sdk/source/main/instancerunloop.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstdataexchange.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Steinberg {
namespace Vst {

inline bool operator== (const DataExchangeBlock& lhs, const DataExchangeBlock& rhs)
{
	return lhs.data == rhs.data && lhs.size == rhs.size && lhs.blockID == rhs.blockID;
}
inline bool operator!= (const DataExchangeBlock& lhs, const DataExchangeBlock& rhs)
{
	return !(lhs == rhs);
}

// The block that stands for "no block".
static constexpr DataExchangeBlock InvalidDataExchangeBlock = {nullptr, 0, InvalidDataExchangeBlockID};

class DataExchangeHandler
{
public:
	struct Config
	{
		uint32 blockSize {0};
		uint32 numBlocks {0};
		uint32 alignment {32};
		DataExchangeUserContextID userContextID {0};
	};
	// Asked on activation for the queue's shape; false opens no queue.
	using ConfigCallback = std::function<bool (Config& config, const ProcessSetup& setup)>;

	DataExchangeHandler (IAudioProcessor* processor, ConfigCallback&& callback);
	DataExchangeHandler (IAudioProcessor* processor, const ConfigCallback& callback);
	~DataExchangeHandler () noexcept;

	DataExchangeHandler (const DataExchangeHandler&) = delete;
	DataExchangeHandler& operator= (const DataExchangeHandler&) = delete;

	// Main thread: call from the processor's connect / disconnect / setActive.
	void onConnect (IConnectionPoint* other, FUnknown* hostContext);
	void onDisconnect (IConnectionPoint* other);
	void onActivate (const ProcessSetup& setup, bool forceUseMessageHandling = false);
	void onDeactivate ();

	// Audio thread: the block held for writing, or a newly locked one, or
	// InvalidDataExchangeBlock when the queue has no free block (or none is open).
	DataExchangeBlock getCurrentOrNewBlock ();
	// Audio thread: hands the held block to the controller / gives it back unsent.
	bool sendCurrentBlock ();
	bool discardCurrentBlock ();

	// While disabled no block is handed out.
	void enable (bool state);
	bool isEnabled () const;

	// Main thread: the message fallback's timer runs on this instance's run loop: the one of
	// the host context given to onConnect, or one handed over here later, else the run loop
	// the connected controller side lends (an editor's, see DataExchangeReceiverHandler), else
	// the module's. Without any the queue waits, and its timer moves whenever that changes.
	void setRunLoop (Linux::IRunLoop* runLoop);
	Linux::InstanceRunLoop& instanceRunLoop () const;

	// Which road the open queue takes (for diagnostics and tests).
	bool isNativeQueueOpen () const;
	bool isMessageQueueOpen () const;

	struct Impl;

private:
	std::unique_ptr<Impl> impl;
};

// Controller side of the message fallback: turns the three messages into calls of the
// controller's IDataExchangeReceiver.
class DataExchangeReceiverHandler
{
public:
	explicit DataExchangeReceiverHandler (IDataExchangeReceiver* receiver);
	~DataExchangeReceiverHandler () noexcept;

	// Call for every message that reaches IConnectionPoint::notify; true when the message was
	// one of the data exchange's (a block of a queue that is not open, or of another size than
	// the queue announced, is dropped).
	bool onMessage (IMessage* msg);

	// Main thread: the controller's instance run loop. While a queue of a processor in this
	// process is open, that processor's message timer follows it when the processor has no run
	// loop of its own, so hosts that offer a run loop only through an editor's plug frame
	// (Ardour) still get the blocks while an editor is open.
	void lendRunLoop (std::shared_ptr<Linux::InstanceRunLoop> runLoop);

private:
	struct OpenQueue
	{
		DataExchangeUserContextID context;
		uint32 blockSize;
		std::shared_ptr<Linux::InstanceRunLoop> follower; // the processor side's holder
	};
	void findFollower (OpenQueue& queue, IAttributeList* attributes);

	IDataExchangeReceiver* receiver;
	std::vector<OpenQueue> openQueues;
	std::shared_ptr<Linux::InstanceRunLoop> lent;
};

} // namespace Vst
} // namespace Steinberg
