/*
 * Implements the host side of VST 3 data exchange. Processors open queues of fixed-size aligned
 * blocks, lock a free block, and then free it, either straight back to the pool or marked as sent.
 * `deliver` later hands the sent blocks, in the order they were sent, to the controller paired
 * with that processor, and then frees them. One mutex guards the queues and the pairings, and
 * every receiver callback is made with that mutex released. A processor must be paired before
 * `openQueue` for its controller to hear of the queue.
 */
#include "tests/host/DataExchangeHost.h"
#include "tests/host/InterfaceQuery.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace vst3host {

namespace {
// Bounds what one queue may ask for, so a faulty request cannot exhaust memory.
constexpr uint64 kMaxQueueBytes = 64u * 1024u * 1024u;
} // namespace

DataExchangeHost::DataExchangeHost() { FUNKNOWN_CTOR }
DataExchangeHost::~DataExchangeHost() { FUNKNOWN_DTOR }

IMPLEMENT_REFCOUNT(DataExchangeHost)

tresult PLUGIN_API DataExchangeHost::queryInterface(const TUID queriedIid, void** obj) {
    if (sameIid(queriedIid, FUnknown_iid) || sameIid(queriedIid, IDataExchangeHandler_iid))
        return answerQuery(static_cast<IDataExchangeHandler*>(this), obj);
    return refuseQuery(obj);
}

void DataExchangeHost::pair(IAudioProcessor* processor, FUnknown* controller) {
    // If the controller lacks `IDataExchangeReceiver`, null is stored, and every later callback
    // for this processor is skipped; pairing the same processor again replaces the receiver.
    FUnknownPtr<IDataExchangeReceiver> receiver(controller);
    std::lock_guard<std::mutex> guard(lock);
    receivers[processor] = receiver.getInterface();
}

void DataExchangeHost::unpair(IAudioProcessor* processor) {
    std::lock_guard<std::mutex> guard(lock);
    receivers.erase(processor);
}

IPtr<IDataExchangeReceiver> DataExchangeHost::receiverFor(IAudioProcessor* processor) {
    std::lock_guard<std::mutex> guard(lock);
    const auto it = receivers.find(processor);
    // Returning an `IPtr` keeps the receiver referenced after the lock is released.
    return it == receivers.end() ? nullptr : it->second;
}

tresult PLUGIN_API DataExchangeHost::openQueue(IAudioProcessor* processor, uint32 blockSize, uint32 numBlocks,
                                                uint32 alignment, DataExchangeUserContextID userContextID,
                                                DataExchangeQueueID* outID) {
    if (!outID)
        return kInvalidArgument;
    *outID = InvalidDataExchangeQueueID;
    if (!processor || blockSize == 0 || numBlocks == 0)
        return kInvalidArgument;
    // An alignment of zero means that of `std::max_align_t`.
    const uint32 align = alignment == 0 ? alignof(std::max_align_t) : alignment;
    // Rejects alignments that are not a power of two: 16 & 15 is 0 and passes, while 12 & 11 is 8
    // and fails.
    if ((align & (align - 1)) != 0)
        return kInvalidArgument;
    // Rounds the block size up to the alignment, computed in 64 bits: a block size of 100 with
    // alignment 16 gives a stride of 112.
    const uint64 stride = (uint64(blockSize) + align - 1) / align * align;
    if (stride * numBlocks > kMaxQueueBytes)
        return kOutOfMemory;

    Queue queue;
    queue.processor = processor;
    queue.blockSize = blockSize;
    queue.userContext = userContextID;
    // aligned_alloc wants an alignment of at least a pointer and a size that is a multiple of it.
    const uint64 storageAlignment = std::max<uint64>(align, sizeof(void*));
    // Rounds the total up to the storage alignment: block size 6, alignment 2 and 3 blocks give a
    // stride of 6 and 18 bytes, and a storage alignment of 8 makes that 24.
    const uint64 storageBytes = (stride * numBlocks + storageAlignment - 1) / storageAlignment * storageAlignment;
    queue.storage = {static_cast<char*>(std::aligned_alloc(storageAlignment, storageBytes)), std::free};
    if (!queue.storage)
        return kOutOfMemory;
    // Block i starts i strides into the storage, so every block keeps the requested alignment.
    for (uint32 i = 0; i < numBlocks; ++i)
        queue.blocks.push_back({queue.storage.get() + stride * i, BlockState::Free});

    DataExchangeQueueID id;
    {
        std::lock_guard<std::mutex> guard(lock);
        id = nextQueueId++;
        queues.emplace(id, std::move(queue));
    }
    *outID = id;
    // `queueOpened` is called after the lock is released, and the value it returns through
    // `background` is ignored.
    if (auto receiver = receiverFor(processor)) {
        TBool background = false;
        receiver->queueOpened(userContextID, blockSize, background);
    }
    return kResultOk;
}

tresult PLUGIN_API DataExchangeHost::closeQueue(DataExchangeQueueID queueID) {
    IAudioProcessor* processor = nullptr;
    DataExchangeUserContextID userContext = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        const auto it = queues.find(queueID);
        if (it == queues.end())
            return kInvalidArgument;
        processor = it->second.processor;
        userContext = it->second.userContext;
        queues.erase(it); // blocks not yet delivered are dropped with their queue
    }
    // The receiver hears of the close only after the queue is erased, and outside the lock.
    if (auto receiver = receiverFor(processor))
        receiver->queueClosed(userContext);
    return kResultOk;
}

tresult PLUGIN_API DataExchangeHost::lockBlock(DataExchangeQueueID queueId, DataExchangeBlock* block) {
    if (!block)
        return kInvalidArgument;
    *block = {nullptr, 0, InvalidDataExchangeBlockID};
    std::lock_guard<std::mutex> guard(lock);
    const auto it = queues.find(queueId);
    if (it == queues.end())
        return kInvalidArgument;
    auto& blocks = it->second.blocks;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].state != BlockState::Free)
            continue;
        // Takes the lowest-indexed free block, and its index doubles as the block ID.
        blocks[i].state = BlockState::Locked;
        *block = {blocks[i].data, it->second.blockSize, static_cast<DataExchangeBlockID>(i)};
        return kResultOk;
    }
    return kOutOfMemory; // every block is in use
}

tresult PLUGIN_API DataExchangeHost::freeBlock(DataExchangeQueueID queueId, DataExchangeBlockID blockID,
                                                TBool sendToController) {
    std::lock_guard<std::mutex> guard(lock);
    const auto it = queues.find(queueId);
    if (it == queues.end() || blockID >= it->second.blocks.size())
        return kInvalidArgument;
    Block& block = it->second.blocks[blockID];
    // Only a locked block can be freed, so freeing a block twice, or a sent block, is rejected.
    if (block.state != BlockState::Locked)
        return kInvalidArgument;
    if (sendToController) {
        block.state = BlockState::Sent;
        // `sentOrder` records the order blocks were sent, and `deliver` hands them over in that
        // order.
        it->second.sentOrder.push_back(blockID);
        ++sent;
    } else {
        block.state = BlockState::Free;
    }
    return kResultOk;
}

// Takes and clears every queue's sent list under the lock, then calls the receivers without it, so
// a receiver may call back into this handler without deadlocking on the mutex. Sent blocks stay
// marked as sent until their callback returns, so the processor cannot lock them and overwrite
// them mid-delivery.
int DataExchangeHost::deliver() {
    struct Delivery {
        DataExchangeQueueID queue;
        IAudioProcessor* processor;
        DataExchangeUserContextID userContext;
        std::vector<DataExchangeBlock> blocks;
    };
    std::vector<Delivery> deliveries;
    {
        std::lock_guard<std::mutex> guard(lock);
        for (auto& [id, queue] : queues) {
            if (queue.sentOrder.empty())
                continue;
            Delivery d{id, queue.processor, queue.userContext, {}};
            for (DataExchangeBlockID blockId : queue.sentOrder)
                d.blocks.push_back({queue.blocks[blockId].data, queue.blockSize, blockId});
            queue.sentOrder.clear();
            deliveries.push_back(std::move(d));
        }
    }
    int count = 0;
    for (auto& d : deliveries) {
        if (auto receiver = receiverFor(d.processor)) {
            receiver->onDataExchangeBlocksReceived(d.userContext, static_cast<uint32>(d.blocks.size()),
                                                   d.blocks.data(), false);
            // `deliveryCalls` counts one call per queue, while `count` counts the blocks that
            // reached a receiver.
            ++deliveryCalls;
            count += static_cast<int>(d.blocks.size());
        }
        // Delivered or not, the blocks are free again for the processor.
        std::lock_guard<std::mutex> guard(lock);
        const auto it = queues.find(d.queue);
        // The queue may have been closed during the callback, and then no blocks are left to free.
        if (it != queues.end())
            for (const auto& b : d.blocks)
                it->second.blocks[b.blockID].state = BlockState::Free;
    }
    delivered += count;
    return count;
}

std::size_t DataExchangeHost::openQueueCount() const {
    std::lock_guard<std::mutex> guard(lock);
    return queues.size();
}

} // namespace vst3host
