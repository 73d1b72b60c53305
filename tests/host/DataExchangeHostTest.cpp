// The host's own data exchange: queues, block locking and sending, and delivery of all sent
// blocks of a queue to the paired controller's receiver in one call.
#include "tests/host/DataExchangeHost.h"
#include "tests/host/HostContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace vst3host;

namespace {

class RecordingReceiver : public IDataExchangeReceiver {
public:
    RecordingReceiver() { FUNKNOWN_CTOR }
    virtual ~RecordingReceiver() { FUNKNOWN_DTOR }
    // Answers background as false, so the host is not asked to deliver on a background thread;
    // SentBlocksArrive… checks that no call reported onBackgroundThread.
    void PLUGIN_API queueOpened(DataExchangeUserContextID context, uint32 blockSize, TBool& background) override {
        events.push_back("opened " + std::to_string(context) + " " + std::to_string(blockSize));
        background = false;
    }
    void PLUGIN_API queueClosed(DataExchangeUserContextID context) override {
        events.push_back("closed " + std::to_string(context));
    }
    void PLUGIN_API onDataExchangeBlocksReceived(DataExchangeUserContextID, uint32 numBlocks, DataExchangeBlock* blocks,
                                                 TBool onBackgroundThread) override {
        // Each delivery call opens a new inner vector, so calls.size() counts calls, and two
        // blocks delivered together show as one entry such as {20, 10}.
        calls.push_back({});
        for (uint32 i = 0; i < numBlocks; ++i)
            calls.back().push_back(*static_cast<int32*>(blocks[i].data));
        // Accumulates with OR: once any call reports a background thread, the flag stays true for
        // the rest of the test.
        deliveredInBackground = deliveredInBackground || onBackgroundThread;
    }
    DECLARE_FUNKNOWN_METHODS
    std::vector<std::string> events;
    // Each inner vector is one receiver call, with one entry per block in the order the blocks
    // were passed.
    std::vector<std::vector<int32>> calls; // first word of every block, per call
    bool deliveredInBackground = false;
};
IMPLEMENT_FUNKNOWN_METHODS(RecordingReceiver, IDataExchangeReceiver, IDataExchangeReceiver_iid)

// Stands for a processor: the exchange only uses its address to find the paired receiver.
IAudioProcessor* fakeProcessor() {
    // A function-local static, so every call returns the same address; pair() and openQueue() must
    // be given the same processor pointer to find each other.
    static char identity;
    return reinterpret_cast<IAudioProcessor*>(&identity);
}

class HostExchange : public ::testing::Test {
protected:
    void SetUp() override {
        // owned() adopts the reference that new creates, so the IPtr releases the object at
        // teardown without leaking it.
        exchange = owned(new DataExchangeHost());
        receiver = owned(new RecordingReceiver());
        // Pairing comes before openQueue because opening reports to the paired receiver; the first
        // test expects that "opened" event to be already recorded.
        exchange->pair(fakeProcessor(), receiver);
        // Opens 3 blocks of 40 bytes with 32-byte alignment and user context 7; the tests depend
        // on these numbers: "opened 7 40", three lockable blocks, sizes of 40 and addresses
        // divisible by 32.
        ASSERT_EQ(exchange->openQueue(fakeProcessor(), 40, 3, 32, 7, &queue), kResultOk);
    }

    // Uses EXPECT rather than ASSERT, so the caller goes on after a refused lock; the null check
    // then skips the write into a block that was never handed out.
    DataExchangeBlock lockAndWrite(int32 word) {
        DataExchangeBlock block{};
        EXPECT_EQ(exchange->lockBlock(queue, &block), kResultOk);
        if (block.data)
            std::memcpy(block.data, &word, sizeof(word));
        return block;
    }

    IPtr<DataExchangeHost> exchange;
    IPtr<RecordingReceiver> receiver;
    DataExchangeQueueID queue = InvalidDataExchangeQueueID;
};

} // namespace

TEST_F(HostExchange, OpeningTellsTheReceiverAndBlocksAreAlignedAndDistinct) {
    EXPECT_EQ(receiver->events, (std::vector<std::string>{"opened 7 40"}));
    DataExchangeBlock a = lockAndWrite(1), b = lockAndWrite(2), c = lockAndWrite(3);
    for (const auto& block : {a, b, c}) {
        // Alignment is checked on the raw address modulo the requested 32.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.data) % 32, 0u);
        EXPECT_EQ(block.size, 40u);
    }
    EXPECT_NE(a.data, b.data);
    EXPECT_NE(b.data, c.data);
    // Starts zeroed; the refused lock must still leave an invalid block id and a null data pointer
    // in it.
    DataExchangeBlock none{};
    EXPECT_NE(exchange->lockBlock(queue, &none), kResultOk) << "all three blocks are in use";
    EXPECT_EQ(none.blockID, InvalidDataExchangeBlockID);
    EXPECT_EQ(none.data, nullptr);
}

// Blocks b and a are sent in that order, and c is freed without sending: one call delivers {20,
// 10}, in send order rather than lock order, and 30 never arrives.
TEST_F(HostExchange, SentBlocksArriveTogetherInSendingOrderAndAreFreeAgain) {
    DataExchangeBlock a = lockAndWrite(10), b = lockAndWrite(20), c = lockAndWrite(30);
    EXPECT_EQ(exchange->freeBlock(queue, b.blockID, true), kResultOk);
    EXPECT_EQ(exchange->freeBlock(queue, a.blockID, true), kResultOk);
    EXPECT_EQ(exchange->freeBlock(queue, c.blockID, false), kResultOk) << "freed without sending";
    EXPECT_TRUE(receiver->calls.empty()) << "nothing arrives before the host delivers";
    EXPECT_EQ(exchange->deliver(), 2);
    ASSERT_EQ(receiver->calls.size(), 1u);
    EXPECT_EQ(receiver->calls[0], (std::vector<int32>{20, 10}));
    EXPECT_FALSE(receiver->deliveredInBackground);
    // A second delivery finds nothing, because sent blocks are handed over only once.
    EXPECT_EQ(exchange->deliver(), 0);
    // All three can be locked again.
    for (int i = 0; i < 3; ++i)
        lockAndWrite(i);
}

TEST_F(HostExchange, BadIdentifiersAndDoubleFreesAreRefused) {
    DataExchangeBlock a = lockAndWrite(1);
    // The queue id queue + 100 belongs to no open queue, and the block id 99 lies past the queue's
    // three blocks.
    EXPECT_EQ(exchange->freeBlock(queue + 100, a.blockID, true), kInvalidArgument);
    EXPECT_EQ(exchange->freeBlock(queue, 99, true), kInvalidArgument);
    EXPECT_EQ(exchange->freeBlock(queue, a.blockID, true), kResultOk);
    // After sending, the block is no longer locked, so freeing it a second time is refused.
    EXPECT_EQ(exchange->freeBlock(queue, a.blockID, true), kInvalidArgument) << "already sent";
    DataExchangeQueueID other = 0;
    // A block size of zero is refused.
    EXPECT_EQ(exchange->openQueue(fakeProcessor(), 0, 1, 0, 0, &other), kInvalidArgument);
    // An alignment of 3 is refused, while 32 was accepted in SetUp.
    EXPECT_EQ(exchange->openQueue(fakeProcessor(), 8, 1, 3, 0, &other), kInvalidArgument) << "alignment 3";
    EXPECT_EQ(exchange->closeQueue(queue + 100), kInvalidArgument);
}

// Closing reports context 7 to the receiver and discards the block that was sent but not yet
// delivered, so a later deliver() returns 0 and no queue remains open.
TEST_F(HostExchange, ClosingTellsTheReceiverAndDropsUndeliveredBlocks) {
    DataExchangeBlock a = lockAndWrite(5);
    exchange->freeBlock(queue, a.blockID, true);
    EXPECT_EQ(exchange->closeQueue(queue), kResultOk);
    EXPECT_EQ(receiver->events.back(), "closed 7");
    EXPECT_EQ(exchange->deliver(), 0);
    EXPECT_EQ(exchange->openQueueCount(), 0u);
}

TEST_F(HostExchange, UnpairedProcessorsBlocksReachNobody) {
    // With the receiver unpaired, freeBlock still succeeds, but deliver() finds no receiver and
    // delivers nothing.
    exchange->unpair(fakeProcessor());
    DataExchangeBlock a = lockAndWrite(5);
    exchange->freeBlock(queue, a.blockID, true);
    EXPECT_EQ(exchange->deliver(), 0);
    EXPECT_TRUE(receiver->calls.empty());
    lockAndWrite(6); // the block was released all the same
}

// The context's own handler is answered only after setOffersDataExchange(true), and the pointer it
// answers is the context's DataExchangeHost.
TEST(HostContextExchange, AnswersTheDataExchangeOnlyWhenOffered) {
    IPtr<HostContext> host = owned(new HostContext());
    void* handler = nullptr;
    // Data exchange is off by default.
    EXPECT_EQ(host->queryInterface(IDataExchangeHandler_iid, &handler), kNoInterface);
    host->setOffersDataExchange(true);
    ASSERT_EQ(host->queryInterface(IDataExchangeHandler_iid, &handler), kResultOk);
    EXPECT_EQ(handler, static_cast<IDataExchangeHandler*>(&host->dataExchange()));
    // Releases the reference that the successful query added.
    static_cast<IDataExchangeHandler*>(handler)->release();
}

// The host's own exchange is off by default here, so the query falls through to the extra
// interface, which is forwarded to the object's own queryInterface; setting null removes it again.
TEST(HostContextExchange, AnExtraInterfaceIsAnsweredUntilRemoved) {
    IPtr<HostContext> host = owned(new HostContext());
    IPtr<DataExchangeHost> own = owned(new DataExchangeHost());
    host->setExtraInterface(IDataExchangeHandler_iid, own);
    void* handler = nullptr;
    ASSERT_EQ(host->queryInterface(IDataExchangeHandler_iid, &handler), kResultOk);
    EXPECT_EQ(handler, static_cast<IDataExchangeHandler*>(own.get()));
    static_cast<IDataExchangeHandler*>(handler)->release();
    host->setExtraInterface(IDataExchangeHandler_iid, nullptr);
    EXPECT_EQ(host->queryInterface(IDataExchangeHandler_iid, &handler), kNoInterface);
}
