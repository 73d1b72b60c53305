/*
 * Starts a private Xvfb server as a child process, learns its display number through a pipe,
 * points DISPLAY at it and opens the host's own Xlib connection there. Each window helper ends
 * with sync(), so the server has handled the request and the events it produced are drained and
 * counted before returning. X errors reach one process-wide handler, which finds the failing
 * Display's owner in a shared, mutex-guarded list. A Watcher lets a RunLoop serve the connection's
 * descriptor, and settle() waits until the loop's descriptors go quiet. The destructor undoes
 * start() in reverse order.
 */
#include "tests/host/XvfbDisplay.h"
#include "tests/host/InterfaceQuery.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Steinberg;

namespace vst3host {

namespace {

// How long readDisplayNumber waits for each next byte before it gives up.
constexpr int kStartTimeoutMs = 10000;

// Xlib reports errors to one handler per process: it finds the display's owner here.
std::mutex liveLock;
// Entries are added in start() after the connection opens and removed in the destructor before
// XCloseDisplay.
std::vector<std::pair<Display*, int*>> liveDisplays; // display, its error counter

// Xlib's default error handler ends the process; this one only counts, so a test can provoke a bad
// window id and then check errorCount().
int countError(Display* display, XErrorEvent*) {
    std::lock_guard guard(liveLock);
    for (auto& [live, counter] : liveDisplays)
        if (live == display)
            ++*counter;
    return 0;
}

// Returns the first executable match in the PATH folders, or empty when none; an unset PATH falls
// back to /usr/bin:/bin.
std::string findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // `<=` lets the element after the last ':' be tried: "/a:/b" tries "/a" (end 2), then "/b"
    // (start 3, end 5), then stops at start 6.
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        start = end + 1;
    }
    return {};
}

// Reads the display number the server writes once it accepts connections.
std::string readDisplayNumber(int fd) {
    // Collects bytes up to the newline; end of file, a read error or 10 s with nothing to read all
    // stop it, and an empty result means the server did not start.
    std::string number;
    pollfd wanted{fd, POLLIN, 0};
    while (::poll(&wanted, 1, kStartTimeoutMs) > 0) {
        char c = 0;
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 1 || c == '\n')
            break;
        number += c;
    }
    return number;
}

} // namespace

// Keeps Xlib's Display type out of the header.
struct XvfbDisplay::Connection {
    Display* display = nullptr;
};

// Drains the owner's connection whenever the run loop finds its descriptor readable; it refers to
// the owner, so the owner unregisters it in unwatch() before it goes away.
class XvfbDisplay::Watcher final : public Linux::IEventHandler {
public:
    explicit Watcher(XvfbDisplay& ownerIn) : owner(ownerIn) { FUNKNOWN_CTOR }
    virtual ~Watcher() { FUNKNOWN_DTOR }
    void PLUGIN_API onFDIsSet(Linux::FileDescriptor) override { owner.processEvents(); }
    DECLARE_FUNKNOWN_METHODS

private:
    XvfbDisplay& owner;
};
IMPLEMENT_FUNKNOWN_METHODS(XvfbDisplay::Watcher, Linux::IEventHandler, Linux::IEventHandler_iid)

std::unique_ptr<XvfbDisplay> XvfbDisplay::start(std::string& why, int screenWidth, int screenHeight) {
    const std::string program = findOnPath("Xvfb");
    if (program.empty()) {
        why = "Xvfb is not installed";
        return nullptr;
    }
    int channel[2];
    if (::pipe(channel) != 0) {
        why = "pipe failed";
        return nullptr;
    }
    // Everything the child needs is made before the fork.
    const std::string fd = std::to_string(channel[1]);
    // Screen 0 as "WxHx24", e.g. "1280x1024x24", a 24-bit depth.
    const std::string screen = std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24";
    // -displayfd makes Xvfb choose a free display number and write it, newline-terminated, to the
    // given descriptor, the pipe's write end.
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                          "-nolisten", "tcp", nullptr};

    std::unique_ptr<XvfbDisplay> x(new XvfbDisplay());
    x->server = ::fork();
    // The child keeps only the pipe's write end open for Xvfb, silences its output and exits with
    // 127 if exec fails.
    if (x->server == 0) {
        ::close(channel[0]);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::execv(program.c_str(), const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(channel[1]);
    // The parent closed its write end first, so the read sees end of file if the server exits
    // without writing; a failed fork skips reading.
    const std::string number = x->server > 0 ? readDisplayNumber(channel[0]) : std::string();
    ::close(channel[0]);
    if (number.empty()) {
        why = "Xvfb did not start";
        return nullptr; // the destructor ends the server if it runs
    }
    x->displayName = ":" + number;
    // Saved so the destructor can put DISPLAY back as it was.
    if (const char* previous = std::getenv("DISPLAY")) {
        x->hadDisplay = true;
        x->previousDisplay = previous;
    }
    ::setenv("DISPLAY", x->displayName.c_str(), 1);

    x->connection = std::make_unique<Connection>();
    x->connection->display = XOpenDisplay(x->displayName.c_str());
    if (!x->connection->display) {
        why = "cannot connect to Xvfb at " + x->displayName;
        return nullptr;
    }
    {
        std::lock_guard guard(liveLock);
        liveDisplays.emplace_back(x->connection->display, &x->errors);
    }
    // The handler is process-wide, so each start() installs the same function again; its counter
    // entry is already listed.
    XSetErrorHandler(countError);
    return x;
}

XvfbDisplay::~XvfbDisplay() {
    // The watcher goes first so the loop stops reaching into this object.
    unwatch();
    if (connection && connection->display) {
        {
            std::lock_guard guard(liveLock);
            // Removed under the lock before closing, so the error handler never sees a closed
            // display.
            std::erase_if(liveDisplays, [this](const auto& entry) { return entry.first == connection->display; });
        }
        XCloseDisplay(connection->display);
    }
    // SIGTERM ends the server and waitpid reaps it; `server` stays -1 when fork failed.
    if (server > 0) {
        ::kill(server, SIGTERM);
        ::waitpid(server, nullptr, 0);
    }
    // An empty name means start() failed before touching DISPLAY, so it is left alone.
    if (!displayName.empty()) {
        if (hadDisplay)
            ::setenv("DISPLAY", previousDisplay.c_str(), 1);
        else
            ::unsetenv("DISPLAY");
    }
}

XvfbDisplay::WindowId XvfbDisplay::createParentWindow(int width, int height) {
    Display* display = connection->display;
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, BlackPixel(display, screen), WhitePixel(display, screen));
    // StructureNotify reports the window's own changes and SubstructureNotify those of its
    // children, such as an embedded editor being mapped or resized; all of them are counted as
    // events.
    XSelectInput(display, window, StructureNotifyMask | SubstructureNotifyMask);
    XMapWindow(display, window);
    // The window is mapped by the server before the caller attaches an editor to it.
    sync();
    return window;
}

void XvfbDisplay::destroyWindow(WindowId window) {
    XDestroyWindow(connection->display, window);
    sync();
}

void XvfbDisplay::resizeWindow(WindowId window, int width, int height) {
    XResizeWindow(connection->display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    sync();
}

std::vector<XvfbDisplay::WindowId> XvfbDisplay::children(WindowId window) {
    Window root = 0, parent = 0;
    Window* list = nullptr;
    unsigned int count = 0;
    std::vector<WindowId> result;
    // XQueryTree returns 0 on failure, such as a bad id, which also counts an error; the list may
    // be null when there are no children.
    if (XQueryTree(connection->display, window, &root, &parent, &list, &count) != 0 && list) {
        result.assign(list, list + count);
        XFree(list);
    }
    return result;
}

XvfbDisplay::Size XvfbDisplay::windowSize(WindowId window) {
    XWindowAttributes attributes{};
    // A window whose attributes cannot be read reports size 0x0.
    if (XGetWindowAttributes(connection->display, window, &attributes) == 0)
        return {};
    return {attributes.width, attributes.height};
}

int XvfbDisplay::sync() {
    // False keeps the queued events, so processEvents can read and count them.
    XSync(connection->display, False);
    return processEvents();
}

int XvfbDisplay::processEvents() {
    int read = 0;
    // XPending reads what has arrived without blocking; events are discarded and only counted.
    while (XPending(connection->display) > 0) {
        XEvent event;
        XNextEvent(connection->display, &event);
        ++read;
    }
    events += static_cast<std::uint64_t>(read);
    return read;
}

int XvfbDisplay::settle(RunLoop& loop, int quietMs) {
    constexpr int kMaxRounds = 1000; // a loop that never goes quiet still ends
    sync();
    int calls = 0;
    // Each round waits up to quietMs, and the first round that serves nothing ends the call; with
    // quietMs 20 the call returns after one 20 ms stretch with no readable descriptor.
    for (int round = 0; round < kMaxRounds; ++round) {
        const int served = loop.waitForEvents(quietMs);
        if (served == 0)
            break;
        calls += served;
    }
    return calls;
}

// ConnectionNumber gives the descriptor of the Xlib connection's socket.
int XvfbDisplay::connectionFd() const { return ConnectionNumber(connection->display); }

void XvfbDisplay::watchWith(RunLoop& loop) {
    // Leaving any earlier loop first keeps the display watched by one loop at a time.
    unwatch();
    watcher = owned(new Watcher(*this));
    // watchedLoop is set only when registration succeeds, so unwatch() then unregisters only from
    // a loop that holds the watcher.
    if (loop.registerEventHandler(watcher, connectionFd()) == kResultTrue)
        watchedLoop = &loop;
}

void XvfbDisplay::unwatch() {
    if (watchedLoop && watcher)
        watchedLoop->unregisterEventHandler(watcher);
    watchedLoop = nullptr;
    watcher = nullptr;
}

} // namespace vst3host
