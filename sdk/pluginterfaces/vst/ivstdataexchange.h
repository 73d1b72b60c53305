// Data exchange from the realtime audio process to the edit controller: the host-side queue
// interface and the controller-side receiver interface, with the identifiers hosts use.
#pragma once

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/vsttypes.h"

#include "pluginterfaces/base/falignpush.h"

// Interfaces are released through release (), never deleted through a base pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace Steinberg {
namespace Vst {

class IAudioProcessor;

using DataExchangeQueueID = uint32;
using DataExchangeBlockID = uint32;
using DataExchangeUserContextID = uint32;

static constexpr DataExchangeQueueID InvalidDataExchangeQueueID = 0x7FFFFFFF;
static constexpr DataExchangeBlockID InvalidDataExchangeBlockID = 0x7FFFFFFF;
static constexpr DataExchangeBlockID kInvalidDataExchangeBlockID = InvalidDataExchangeBlockID;

// One block of a queue: the memory the processor writes, its size and its identifier.
struct DataExchangeBlock
{
	void* data;
	uint32 size;
	DataExchangeBlockID blockID;
};

// Offered by the host through the host context: a thread-safe queue of fixed-size blocks from
// the audio thread to the controller. openQueue and closeQueue on the main thread (inactive
// processor); lockBlock and freeBlock on the audio thread.
class IDataExchangeHandler : public FUnknown
{
public:
	virtual tresult PLUGIN_API openQueue (IAudioProcessor* processor, uint32 blockSize,
	                                      uint32 numBlocks, uint32 alignment,
	                                      DataExchangeUserContextID userContextID,
	                                      DataExchangeQueueID* outID) = 0;
	virtual tresult PLUGIN_API closeQueue (DataExchangeQueueID queueID) = 0;
	virtual tresult PLUGIN_API lockBlock (DataExchangeQueueID queueId, DataExchangeBlock* block) = 0;
	virtual tresult PLUGIN_API freeBlock (DataExchangeQueueID queueId, DataExchangeBlockID blockID,
	                                      TBool sendToController) = 0;

	static const FUID iid;
};

DECLARE_CLASS_IID (IDataExchangeHandler, 0x36D551BD, 0x6FF54F08, 0xB48E830D, 0x8BD5A03B)

// Implemented by the edit controller to receive the blocks.
class IDataExchangeReceiver : public FUnknown
{
public:
	virtual void PLUGIN_API queueOpened (DataExchangeUserContextID userContextID, uint32 blockSize,
	                                     TBool& dispatchOnBackgroundThread) = 0;
	virtual void PLUGIN_API queueClosed (DataExchangeUserContextID userContextID) = 0;
	virtual void PLUGIN_API onDataExchangeBlocksReceived (DataExchangeUserContextID userContextID,
	                                                      uint32 numBlocks, DataExchangeBlock* blocks,
	                                                      TBool onBackgroundThread) = 0;

	static const FUID iid;
};

DECLARE_CLASS_IID (IDataExchangeReceiver, 0x45A759DC, 0x84FA4907, 0xABCB6175, 0x2FC786B6)

} // namespace Vst
} // namespace Steinberg

#pragma GCC diagnostic pop

#include "pluginterfaces/base/falignpop.h"
