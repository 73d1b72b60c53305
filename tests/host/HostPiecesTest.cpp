// The host's own pieces: run loop, parameter queues, connection proxy and host context.
#include "tests/host/ConnectionProxy.h"
#include "tests/host/EventList.h"
#include "tests/host/HostContext.h"
#include "tests/host/ParameterChanges.h"
#include "tests/host/RunLoop.h"

#include "pluginterfaces/vst/ivstattributes.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace vst3host;

namespace {

// Counts calls; optionally unregisters itself from the loop on its first call.
class CountingTimer : public Linux::ITimerHandler {
public:
    explicit CountingTimer(std::vector<std::string>* callLog = nullptr, std::string timerName = {})
        : log(callLog), name(std::move(timerName)) { FUNKNOWN_CTOR }
    virtual ~CountingTimer() { FUNKNOWN_DTOR }
    // Counts the call, appends the name when a log was given, then unregisters from unregisterFrom
    // when set. This lets a test check that a timer removing itself inside its own callback is not
    // called again.
    void PLUGIN_API onTimer() override {
        ++calls;
        if (log)
            log->push_back(name);
        if (unregisterFrom)
            unregisterFrom->unregisterTimer(this);
    }
    DECLARE_FUNKNOWN_METHODS
    int calls = 0;
    // Not owned; set after registration so the first firing unregisters the timer.
    RunLoop* unregisterFrom = nullptr;

private:
    // Not owned and may be null; the vector must outlive the timer.
    std::vector<std::string>* log;
    std::string name;
};
IMPLEMENT_FUNKNOWN_METHODS(CountingTimer, Linux::ITimerHandler, Linux::ITimerHandler_iid)

class CountingEventHandler : public Linux::IEventHandler {
public:
    CountingEventHandler() { FUNKNOWN_CTOR }
    virtual ~CountingEventHandler() { FUNKNOWN_DTOR }
    // Reads the one pending byte so the descriptor stops being readable; without this, each later
    // pump would call the handler again. failedReads counts reads that did not return exactly one
    // byte.
    void PLUGIN_API onFDIsSet(Linux::FileDescriptor fd) override {
        ++calls;
        char byte = 0;
        if (::read(fd, &byte, 1) != 1)
            ++failedReads;
    }
    DECLARE_FUNKNOWN_METHODS
    int calls = 0;
    int failedReads = 0;
};
IMPLEMENT_FUNKNOWN_METHODS(CountingEventHandler, Linux::IEventHandler, Linux::IEventHandler_iid)

class RecordingPoint : public IConnectionPoint {
public:
    RecordingPoint() { FUNKNOWN_CTOR }
    virtual ~RecordingPoint() { FUNKNOWN_DTOR }
    // Only records the peer; no reference is taken, so the peer must outlive this point.
    tresult PLUGIN_API connect(IConnectionPoint* other) override {
        peer = other;
        return kResultOk;
    }
    tresult PLUGIN_API disconnect(IConnectionPoint*) override {
        peer = nullptr;
        return kResultOk;
    }
    // Copies each message ID into `received`, so the test can compare the sequence after the
    // message is released.
    tresult PLUGIN_API notify(IMessage* message) override {
        received.push_back(message->getMessageID());
        return kResultOk;
    }
    DECLARE_FUNKNOWN_METHODS
    IConnectionPoint* peer = nullptr;
    std::vector<std::string> received;
};
IMPLEMENT_FUNKNOWN_METHODS(RecordingPoint, IConnectionPoint, IConnectionPoint_iid)

} // namespace

TEST(RunLoop, AdvanceFiresDueTimersInTimeOrderAndRepeatsThem) {
    IPtr<RunLoop> loop = owned(new RunLoop());
    std::vector<std::string> log;
    IPtr<CountingTimer> fast = owned(new CountingTimer(&log, "fast"));
    IPtr<CountingTimer> slow = owned(new CountingTimer(&log, "slow"));
    // Registered slow first, yet the log expects fast first: firing follows due time, not
    // registration order.
    ASSERT_EQ(loop->registerTimer(slow, 25), kResultTrue);
    ASSERT_EQ(loop->registerTimer(fast, 10), kResultTrue);
    // At 9 ms nothing is due yet; advance returns the number of timer calls it made.
    EXPECT_EQ(loop->advance(9), 0);
    // From 9 ms to 30 ms: fast is due at 10, 20 and 30 ms, and slow at 25 ms. The result is 4
    // calls, in the order fast, fast, slow, fast.
    EXPECT_EQ(loop->advance(21), 4); // now 30 ms: fast at 10, 20, 30, slow at 25
    EXPECT_EQ(log, (std::vector<std::string>{"fast", "fast", "slow", "fast"}));
    // now() accumulates across calls: 9 + 21 = 30 ms.
    EXPECT_EQ(loop->now(), 30u);
}

TEST(RunLoop, RegistrationRulesAndUnregisterFromInsideTheCallback) {
    IPtr<RunLoop> loop = owned(new RunLoop());
    IPtr<CountingTimer> timer = owned(new CountingTimer());
    // A null handler is refused with kInvalidArgument rather than stored.
    EXPECT_EQ(loop->registerTimer(nullptr, 10), kInvalidArgument);
    ASSERT_EQ(loop->registerTimer(timer, 10), kResultTrue);
    EXPECT_EQ(loop->registerTimer(timer, 10), kInvalidArgument) << "a timer is registered once";
    timer->unregisterFrom = loop;
    // A 10 ms timer over 100 ms would otherwise fire 10 times; unregistering on the first call
    // limits it to 1.
    EXPECT_EQ(loop->advance(100), 1) << "a timer that unregisters itself fires no more";
    EXPECT_EQ(loop->timerCount(), 0u);
    // Unregistering a timer that is no longer registered is refused with kInvalidArgument.
    EXPECT_EQ(loop->unregisterTimer(timer), kInvalidArgument);
}

TEST(RunLoop, FireAllTimersCallsEachOnceWhateverItsInterval) {
    IPtr<RunLoop> loop = owned(new RunLoop());
    IPtr<CountingTimer> a = owned(new CountingTimer());
    IPtr<CountingTimer> b = owned(new CountingTimer());
    loop->registerTimer(a, 1000);
    // fireAllTimers ignores intervals, so a 1000 ms timer and a 0 ms timer each fire exactly once.
    // The count of 2 also requires both registrations to have succeeded.
    loop->registerTimer(b, 0);
    EXPECT_EQ(loop->fireAllTimers(), 2);
    EXPECT_EQ(a->calls, 1);
    EXPECT_EQ(b->calls, 1);
}

TEST(RunLoop, PumpCallsOnlyHandlersWhoseDescriptorIsReadable) {
    IPtr<RunLoop> loop = owned(new RunLoop());
    IPtr<CountingEventHandler> handler = owned(new CountingEventHandler());
    int fds[2];
    // fds[0] is the read end watched by the loop; fds[1] is the write end the test writes to.
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(loop->registerEventHandler(handler, fds[0]), kResultTrue);
    // With the pipe empty, the test expects pumpEvents to return 0 rather than wait.
    EXPECT_EQ(loop->pumpEvents(), 0);
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    EXPECT_EQ(loop->pumpEvents(), 1);
    EXPECT_EQ(loop->pumpEvents(), 0) << "the byte was consumed";
    EXPECT_EQ(handler->failedReads, 0);
    EXPECT_EQ(loop->unregisterEventHandler(handler), kResultTrue);
    ASSERT_EQ(::write(fds[1], "y", 1), 1);
    // Once the handler is unregistered, a readable descriptor calls nothing.
    EXPECT_EQ(loop->pumpEvents(), 0);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(ParameterChanges, QueuesKeepPointsOrderedAndOnePerOffset) {
    // Four queues of eight points each. Only queues actually handed out count toward
    // getParameterCount.
    IPtr<ParameterChanges> changes = owned(new ParameterChanges(4, 8));
    ASSERT_TRUE(changes->add(7, 32, 0.5));
    ASSERT_TRUE(changes->add(7, 0, 0.1));
    // Offsets 32, 0, 32 leave queue 7 holding [0: 0.1, 32: 0.75]; the repeated offset replaces its
    // value instead of adding a point.
    ASSERT_TRUE(changes->add(7, 32, 0.75)); // replaces the point at 32
    ASSERT_TRUE(changes->add(9, 5, 1.0));
    ASSERT_EQ(changes->getParameterCount(), 2);
    // Queues are numbered in the order their ids first arrive, so id 7 is index 0 and id 9 is
    // index 1.
    IParamValueQueue* queue = changes->getParameterData(0);
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->getParameterId(), 7u);
    ASSERT_EQ(queue->getPointCount(), 2);
    int32 offset = -1;
    ParamValue value = -1;
    ASSERT_EQ(queue->getPoint(1, offset, value), kResultOk);
    EXPECT_EQ(offset, 32);
    EXPECT_EQ(value, 0.75);
    EXPECT_NE(queue->getPoint(2, offset, value), kResultOk);
    // Index 2 is below the capacity of 4 but beyond the 2 queues in use, so the result is null.
    EXPECT_EQ(changes->getParameterData(2), nullptr);
    ParamValue last = 0;
    // 0.1 was added after 0.5 and 0.75 was added last, but lastValue reports the point with the
    // highest offset, 32.
    ASSERT_TRUE(changes->lastValue(7, last));
    EXPECT_EQ(last, 0.75);
}

TEST(ParameterChanges, CapacityIsAHardLimitAndClearStartsAnew) {
    // Two queues of two points each, so every refusal below is reached with small counts.
    IPtr<ParameterChanges> changes = owned(new ParameterChanges(2, 2));
    EXPECT_TRUE(changes->add(1, 0, 0.0));
    EXPECT_TRUE(changes->add(1, 1, 0.0));
    EXPECT_FALSE(changes->add(1, 2, 0.0)) << "points beyond the capacity are refused";
    EXPECT_TRUE(changes->add(2, 0, 0.0));
    // Ids 1 and 2 hold both queues, so id 3 finds no free queue.
    EXPECT_FALSE(changes->add(3, 0, 0.0)) << "queues beyond the capacity are refused";
    changes->clear();
    EXPECT_EQ(changes->getParameterCount(), 0);
    // After clear, id 3 takes queue 0, which is reset to the new id and emptied of id 1's two
    // points.
    EXPECT_TRUE(changes->add(3, 0, 0.0));
    EXPECT_EQ(changes->getParameterData(0)->getPointCount(), 1) << "a reused queue starts empty";
}

TEST(EventList, KeepsEventsInOrderUpToItsCapacity) {
    // A capacity of 2: events are read back in the order added, and a third add is refused.
    IPtr<EventList> events = owned(new EventList(2));
    Event e{};
    e.type = Event::kNoteOnEvent;
    e.sampleOffset = 3;
    EXPECT_EQ(events->addEvent(e), kResultOk);
    e.sampleOffset = 9;
    EXPECT_EQ(events->addEvent(e), kResultOk);
    EXPECT_EQ(events->addEvent(e), kResultFalse) << "beyond the capacity";
    ASSERT_EQ(events->getEventCount(), 2);
    Event read{};
    ASSERT_EQ(events->getEvent(0, read), kResultOk);
    EXPECT_EQ(read.sampleOffset, 3);
    // Index 2 is out of range for 2 events; the list answers kInvalidArgument, unlike a value
    // queue's kResultFalse.
    EXPECT_EQ(events->getEvent(2, read), kInvalidArgument);
    events->clear();
    EXPECT_EQ(events->getEventCount(), 0);
}

TEST(ConnectionProxy, ForwardsMessagesToTheDestinationAndCountsThem) {
    IPtr<HostContext> host = owned(new HostContext());
    IPtr<RecordingPoint> source = owned(new RecordingPoint());
    IPtr<RecordingPoint> destination = owned(new RecordingPoint());
    // The proxy stands between source and destination. Connecting the source makes the proxy its
    // peer, so every notify passes through the proxy, which forwards it and counts it by message
    // ID.
    IPtr<ConnectionProxy> proxy = owned(new ConnectionProxy(destination));
    ASSERT_EQ(proxy->connectSource(source), kResultOk);
    EXPECT_EQ(source->peer, proxy.get());
    EXPECT_EQ(proxy->connectSource(source), kInvalidArgument) << "one source per proxy";

    IMessage* message = nullptr;
    // The message comes from the host's createInstance; const_cast is needed because the call
    // takes non-const char pointers. The caller owns one reference, which is released only after
    // both notifies.
    ASSERT_EQ(host->createInstance(const_cast<char*>(IMessage_iid), const_cast<char*>(IMessage_iid),
                                   reinterpret_cast<void**>(&message)),
              kResultTrue);
    message->setMessageID("Hello");
    EXPECT_EQ(source->peer->notify(message), kResultOk);
    EXPECT_EQ(source->peer->notify(message), kResultOk);
    message->release();
    EXPECT_EQ(destination->received, (std::vector<std::string>{"Hello", "Hello"}));
    EXPECT_EQ(proxy->messageCount("Hello"), 2);
    EXPECT_EQ(proxy->messageCount("Other"), 0);

    // Disconnecting calls the source's disconnect, which clears its peer.
    EXPECT_EQ(proxy->disconnectSource(), kResultOk);
    EXPECT_EQ(source->peer, nullptr);
}

TEST(HostContext, AnswersTheRunLoopOnlyWhileOffered) {
    IPtr<HostContext> host = owned(new HostContext());
    void* loop = nullptr;
    ASSERT_EQ(host->queryInterface(Linux::IRunLoop_iid, &loop), kResultOk);
    EXPECT_EQ(loop, static_cast<Linux::IRunLoop*>(&host->runLoop()));
    static_cast<Linux::IRunLoop*>(loop)->release();
    host->setOffersRunLoop(false);
    // When refused, the query both returns kNoInterface and nulls the out pointer, so stale
    // pointers are not left behind.
    EXPECT_EQ(host->queryInterface(Linux::IRunLoop_iid, &loop), kNoInterface);
    EXPECT_EQ(loop, nullptr);
}

TEST(HostContext, CreatesMessagesAndAttributeListsOnly) {
    IPtr<HostContext> host = owned(new HostContext());
    void* object = nullptr;
    ASSERT_EQ(host->createInstance(const_cast<char*>(IAttributeList_iid), const_cast<char*>(IAttributeList_iid),
                                   &object),
              kResultTrue);
    auto* list = static_cast<IAttributeList*>(object);
    EXPECT_EQ(list->setInt("x", 42), kResultTrue);
    int64 x = 0;
    EXPECT_EQ(list->getInt("x", x), kResultTrue);
    EXPECT_EQ(x, 42);
    list->release();
    // Only messages and attribute lists can be created; other interfaces get kResultFalse and a
    // null object.
    EXPECT_EQ(host->createInstance(const_cast<char*>(IHostApplication_iid), const_cast<char*>(IHostApplication_iid),
                                   &object),
              kResultFalse);
    EXPECT_EQ(object, nullptr);
    String128 name{};
    EXPECT_EQ(host->getName(name), kResultOk);
    // A non-zero first character means getName wrote a non-empty name.
    EXPECT_NE(name[0], 0);
}
