// The host's Linux run loop: plug-ins register timers and file-descriptor handlers here;
// nothing runs by itself, the test (acting as the host's main thread) pumps it.
#pragma once

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/base/smartpointer.h"

#include <cstdint>
#include <vector>

namespace vst3host {

class RunLoop final : public Steinberg::Linux::IRunLoop {
public:
    RunLoop();
    virtual ~RunLoop();

    // Linux::IRunLoop
    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

    // Moves the loop's own clock on by `milliseconds` and fires every timer that falls due on the
    // way, in time order (a timer due several times fires several times). Returns the calls made.
    int advance(std::uint64_t milliseconds);
    // Fires every registered timer once, whatever its interval. Returns the calls made.
    int fireAllTimers();
    // Calls the handler of every registered descriptor that is readable now (no waiting).
    int pumpEvents();
    // The same, after waiting up to `timeoutMs` for one of them to become readable (for events
    // that another process, an X server say, is about to send).
    int waitForEvents(int timeoutMs);

    std::size_t timerCount() const { return timers.size(); }
    std::size_t eventHandlerCount() const { return eventHandlers.size(); }
    std::uint64_t now() const { return clockMs; }

    DECLARE_FUNKNOWN_METHODS

private:
    struct Timer {
        Steinberg::IPtr<Steinberg::Linux::ITimerHandler> handler;
        std::uint64_t intervalMs;
        std::uint64_t dueMs;
    };
    struct EventHandler {
        Steinberg::IPtr<Steinberg::Linux::IEventHandler> handler;
        Steinberg::Linux::FileDescriptor fd;
    };
    bool timerRegistered(Steinberg::Linux::ITimerHandler* handler) const;

    std::vector<Timer> timers;
    std::vector<EventHandler> eventHandlers;
    std::uint64_t clockMs = 0;
};

} // namespace vst3host
