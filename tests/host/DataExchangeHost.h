// The host's own data exchange (IDataExchangeHandler): processors open queues of blocks here,
// fill them on the audio thread and send them; the host hands the sent blocks to the paired
// controller's IDataExchangeReceiver on its main thread, when the test calls deliver(). One
// delivery passes all waiting blocks of a queue in one call, as hosts may.
#pragma once

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstdataexchange.h"
#include "pluginterfaces/base/smartpointer.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace vst3host {

class DataExchangeHost final : public Steinberg::Vst::IDataExchangeHandler {
public:
    DataExchangeHost();
    virtual ~DataExchangeHost();

    // Pairs a processor with the controller whose receiver gets its blocks (hosts know which
    // controller belongs to which processor). A controller without IDataExchangeReceiver gets none.
    void pair(Steinberg::Vst::IAudioProcessor* processor, Steinberg::FUnknown* controller);
    void unpair(Steinberg::Vst::IAudioProcessor* processor);

    // IDataExchangeHandler
    Steinberg::tresult PLUGIN_API openQueue(Steinberg::Vst::IAudioProcessor* processor, Steinberg::uint32 blockSize,
                                            Steinberg::uint32 numBlocks, Steinberg::uint32 alignment,
                                            Steinberg::Vst::DataExchangeUserContextID userContextID,
                                            Steinberg::Vst::DataExchangeQueueID* outID) override;
    Steinberg::tresult PLUGIN_API closeQueue(Steinberg::Vst::DataExchangeQueueID queueID) override;
    Steinberg::tresult PLUGIN_API lockBlock(Steinberg::Vst::DataExchangeQueueID queueId,
                                            Steinberg::Vst::DataExchangeBlock* block) override;
    Steinberg::tresult PLUGIN_API freeBlock(Steinberg::Vst::DataExchangeQueueID queueId,
                                            Steinberg::Vst::DataExchangeBlockID blockID,
                                            Steinberg::TBool sendToController) override;

    // Hands every sent block to its receiver; returns the number of blocks delivered.
    int deliver();

    std::size_t openQueueCount() const;
    int sentBlockCount() const { return sent; }
    int deliveredBlockCount() const { return delivered; }
    int deliveryCallCount() const { return deliveryCalls; }

    DECLARE_FUNKNOWN_METHODS

private:
    enum class BlockState { Free, Locked, Sent };
    struct Block {
        void* data = nullptr;
        BlockState state = BlockState::Free;
    };
    struct Queue {
        Steinberg::Vst::IAudioProcessor* processor = nullptr;
        Steinberg::uint32 blockSize = 0;
        Steinberg::Vst::DataExchangeUserContextID userContext = 0;
        std::vector<Block> blocks;
        std::vector<Steinberg::Vst::DataExchangeBlockID> sentOrder;
        std::unique_ptr<char, void (*)(void*)> storage{nullptr, nullptr};
    };
    Steinberg::IPtr<Steinberg::Vst::IDataExchangeReceiver> receiverFor(Steinberg::Vst::IAudioProcessor* processor);

    mutable std::mutex lock; // audio thread (lock/free) against main thread (deliver)
    std::map<Steinberg::Vst::DataExchangeQueueID, Queue> queues;
    std::map<Steinberg::Vst::IAudioProcessor*, Steinberg::IPtr<Steinberg::Vst::IDataExchangeReceiver>> receivers;
    Steinberg::Vst::DataExchangeQueueID nextQueueId = 1;
    int sent = 0, delivered = 0, deliveryCalls = 0;
};

} // namespace vst3host
