/*
 * Implements a host-side Linux run loop that plug-ins register timers and descriptor handlers
 * with, and that runs only when a test calls it. Timers carry a due time on the loop's own
 * millisecond clock, which moves only in advance(). advance repeatedly picks the earliest due
 * timer, so timers fire in time order and one due several times within the span fires several
 * times. fireAllTimers and the event pumps first take a snapshot, then skip entries that an
 * earlier callback unregistered. Listed handlers are held through IPtr.
 */
#include "tests/host/RunLoop.h"
#include "tests/host/InterfaceQuery.h"

#include <algorithm>
#include <poll.h>

using namespace Steinberg;

namespace vst3host {

namespace {
// A timer of interval 0 would fall due forever within one advance; hosts treat it as 1 ms.
constexpr std::uint64_t kShortestTimerIntervalMs = 1;
// Bounds one advance so that a timer that keeps re-registering itself cannot spin forever.
constexpr int kMaxTimerCallsPerAdvance = 1000000;
} // namespace

RunLoop::RunLoop() { FUNKNOWN_CTOR }
RunLoop::~RunLoop() { FUNKNOWN_DTOR }

IMPLEMENT_REFCOUNT(RunLoop)

tresult PLUGIN_API RunLoop::queryInterface(const TUID queriedIid, void** obj) {
    // FUnknown and IRunLoop are both answered with the same IRunLoop pointer; every other
    // interface is refused.
    if (sameIid(queriedIid, FUnknown_iid) || sameIid(queriedIid, Linux::IRunLoop_iid))
        return answerQuery(static_cast<Linux::IRunLoop*>(this), obj);
    return refuseQuery(obj);
}

tresult PLUGIN_API RunLoop::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) {
    if (!handler || fd < 0)
        return kInvalidArgument;
    // One handler may watch several descriptors, and several handlers may watch one descriptor;
    // only the exact same pair twice is refused.
    for (const auto& entry : eventHandlers)
        if (entry.handler == handler && entry.fd == fd)
            return kInvalidArgument;
    eventHandlers.push_back({handler, fd});
    return kResultTrue;
}

tresult PLUGIN_API RunLoop::unregisterEventHandler(Linux::IEventHandler* handler) {
    const auto before = eventHandlers.size();
    // Removes every entry of this handler, whatever its descriptor, and reports kInvalidArgument
    // when there was none.
    std::erase_if(eventHandlers, [handler](const EventHandler& e) { return e.handler == handler; });
    return eventHandlers.size() != before ? kResultTrue : kInvalidArgument;
}

tresult PLUGIN_API RunLoop::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) {
    if (!handler)
        return kInvalidArgument;
    // A handler holds at most one timer: a second registration is refused and does not replace the
    // interval.
    if (timerRegistered(handler))
        return kInvalidArgument;
    // The first call falls due one interval after now, never at once: registering 50 ms at clock
    // 100 makes it due at 150, and 0 ms becomes 1 ms, due at 101.
    const std::uint64_t interval = std::max<std::uint64_t>(milliseconds, kShortestTimerIntervalMs);
    timers.push_back({handler, interval, clockMs + interval});
    return kResultTrue;
}

tresult PLUGIN_API RunLoop::unregisterTimer(Linux::ITimerHandler* handler) {
    const auto before = timers.size();
    std::erase_if(timers, [handler](const Timer& t) { return t.handler == handler; });
    return timers.size() != before ? kResultTrue : kInvalidArgument;
}

bool RunLoop::timerRegistered(Linux::ITimerHandler* handler) const {
    return std::any_of(timers.begin(), timers.end(), [handler](const Timer& t) { return t.handler == handler; });
}

int RunLoop::advance(std::uint64_t milliseconds) {
    const std::uint64_t target = clockMs + milliseconds;
    int calls = 0;
    while (calls < kMaxTimerCallsPerAdvance) {
        // Linear search for the earliest due time; on a tie min_element returns the first, so
        // equal due times fire in registration order.
        auto next = std::min_element(timers.begin(), timers.end(),
                                     [](const Timer& a, const Timer& b) { return a.dueMs < b.dueMs; });
        if (next == timers.end() || next->dueMs > target)
            break;
        // The clock is set to the due time so a callback reading now() sees the moment it fell
        // due.
        clockMs = next->dueMs;
        // Rescheduled before the callback: a 10 ms timer due at 10, advanced by 25 from 0, fires
        // at 10 and 20 and stops due at 30.
        next->dueMs += next->intervalMs;
        // The callback may unregister timers (itself included): hold a reference across it.
        IPtr<Linux::ITimerHandler> handler = next->handler;
        handler->onTimer();
        ++calls;
    }
    // The clock reaches the target even when the call cap ended the loop; timers still due then
    // fire on the next advance.
    clockMs = target;
    return calls;
}

int RunLoop::fireAllTimers() {
    // Callbacks may register or unregister timers and so change `timers`; iterating a copy keeps
    // this loop valid.
    std::vector<IPtr<Linux::ITimerHandler>> snapshot;
    for (const auto& t : timers)
        snapshot.push_back(t.handler);
    int calls = 0;
    for (auto& handler : snapshot) {
        // Timers unregistered by an earlier callback in this pass are skipped; timers registered
        // during it wait for the next call. Due times and the clock are left unchanged.
        if (!timerRegistered(handler))
            continue;
        handler->onTimer();
        ++calls;
    }
    return calls;
}

// A zero timeout makes poll return at once.
int RunLoop::pumpEvents() { return waitForEvents(0); }

int RunLoop::waitForEvents(int timeoutMs) {
    std::vector<pollfd> fds;
    for (const auto& e : eventHandlers)
        fds.push_back({e.fd, POLLIN, 0});
    // With no handlers poll is not called, so no waiting happens; a poll error or timeout also
    // gives 0.
    if (fds.empty() || ::poll(fds.data(), fds.size(), timeoutMs) <= 0)
        return 0;
    std::vector<EventHandler> ready;
    for (std::size_t i = 0; i < fds.size(); ++i)
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
            ready.push_back(eventHandlers[i]);
    int calls = 0;
    for (auto& e : ready) {
        // An earlier callback in this pass may have unregistered this pair, so the current list is
        // checked again.
        const bool stillRegistered = std::any_of(eventHandlers.begin(), eventHandlers.end(), [&e](const EventHandler& x) {
            return x.handler == e.handler && x.fd == e.fd;
        });
        if (!stillRegistered)
            continue;
        e.handler->onFDIsSet(e.fd);
        ++calls;
    }
    return calls;
}

} // namespace vst3host
