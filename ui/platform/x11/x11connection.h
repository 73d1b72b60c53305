// One connection to the X server, opened for one window and closed with it.
//
// XCB rather than Xlib: an error on this connection comes back as a value
// instead of going through Xlib's process-wide error handler, which would
// either end the host or replace the host's own handler.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

typedef struct _cairo_device cairo_device_t;

namespace VSTGUI::X11 {

struct FreeDeleter
{
	void operator()(void* p) const { std::free(p); }
};
// Events and replies are malloc'ed by XCB.
using EventPtr = std::unique_ptr<xcb_generic_event_t, FreeDeleter>;
template <typename T>
using ReplyPtr = std::unique_ptr<T, FreeDeleter>;

class Connection
{
public:
	// Connects to `displayName`, or to $DISPLAY when null; nullptr on failure.
	static std::unique_ptr<Connection> open(const char* displayName = nullptr);
	// Ends cairo's use of the connection, then disconnects.
	~Connection() noexcept;
	Connection(const Connection&) = delete;
	Connection& operator=(const Connection&) = delete;

	xcb_connection_t* get() const { return connection; }
	int fileDescriptor() const { return xcb_get_file_descriptor(connection); }
	// True once the connection broke (the server went away, say).
	bool hasError() const { return xcb_connection_has_error(connection) != 0; }

	// The screen whose root window is `root`; nullptr if none.
	xcb_screen_t* screenOfRoot(xcb_window_t root) const;
	// The description of `visual` on `screen`; nullptr if unknown.
	xcb_visualtype_t* findVisual(const xcb_screen_t* screen, xcb_visualid_t visual) const;
	// The atom of `name`, interned once per connection.
	xcb_atom_t atom(const char* name);

	// The next event that has arrived, without waiting; errors are counted and
	// skipped. nullptr when there is none.
	EventPtr pollEvent();
	// Waits until the server has handled every request sent so far. Events that
	// arrive meanwhile stay queued for pollEvent.
	void sync();
	void flush() { xcb_flush(connection); }

	// cairo keeps per-connection state behind its surfaces: the connection
	// holds on to that device and finishes it before disconnecting.
	void adoptCairoDevice(cairo_device_t* device);

	// X errors seen on every frame's connection in this process (a diagnostic
	// for tests: a correct window causes none).
	static uint64_t errorCount();
	static void countError();

private:
	explicit Connection(xcb_connection_t* connection);

	xcb_connection_t* connection;
	cairo_device_t* cairoDevice{nullptr};
	std::map<std::string, xcb_atom_t> atoms;
};

} // namespace VSTGUI::X11
