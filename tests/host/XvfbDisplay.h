// A private X server for tests that embed an editor the way a Linux DAW does: Xvfb on a display
// number it picks as free (-displayfd), without TCP, waited for until it accepts connections;
// DISPLAY points at it while it runs (the plug-in opens its own connection there). The host's
// own connection makes the parent windows that editors are attached to, looks at their
// children, and can be served through a run loop like any descriptor a host watches.
//
// Tests skip when no server can be started:
//     std::string why;
//     auto x = XvfbDisplay::start(why);
//     if (!x) GTEST_SKIP() << why;
#pragma once

#include "tests/host/RunLoop.h"

#include "pluginterfaces/base/smartpointer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vst3host {

class XvfbDisplay {
public:
    using WindowId = unsigned long; // an X window id (XID), as attached() takes it

    // Null, with the reason in `why`, when Xvfb is missing or does not start.
    static std::unique_ptr<XvfbDisplay> start(std::string& why, int screenWidth = 1280, int screenHeight = 1024);
    ~XvfbDisplay(); // stops watching, closes the connection, ends the server, restores DISPLAY
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    const std::string& name() const { return displayName; } // ":<number>"

    // A mapped top-level window of this size, the parent an editor is attached to.
    WindowId createParentWindow(int width, int height);
    void destroyWindow(WindowId window);
    void resizeWindow(WindowId window, int width, int height);
    // The window's direct children, bottom to top (an editor's window shows up here).
    std::vector<WindowId> children(WindowId window);
    struct Size {
        int width = 0, height = 0;
    };
    Size windowSize(WindowId window);

    // Waits until the server has handled every request of the host's connection, then reads
    // what has arrived on it. Returns the number of events read.
    int sync();
    // Reads what has arrived without waiting (what a run loop's handler does).
    int processEvents();
    // X errors the server reported for the host's connection (a bad window id, say).
    int errorCount() const { return errors; }
    std::uint64_t eventCount() const { return events; }

    // Lets the server finish every request so far (sync), then serves `loop`'s descriptors
    // until none has had anything to read for `quietMs`: the plug-in's X connection has then
    // handled what the server sent it (expose, input made with XTest, ...). Returns the calls.
    int settle(RunLoop& loop, int quietMs = 20);

    // Serves the host's connection from `loop`: its descriptor is registered as an event
    // handler, so pumping the loop reads what has arrived. One loop at a time; unwatch()
    // (or the destructor) unregisters it.
    void watchWith(RunLoop& loop);
    void unwatch();
    int connectionFd() const;

private:
    XvfbDisplay() = default;
    struct Connection;
    class Watcher;

    pid_t server = -1;
    std::string displayName;
    std::string previousDisplay;
    bool hadDisplay = false;
    std::unique_ptr<Connection> connection;
    Steinberg::IPtr<Watcher> watcher;
    Steinberg::IPtr<RunLoop> watchedLoop;
    int errors = 0;
    std::uint64_t events = 0;
};

} // namespace vst3host
