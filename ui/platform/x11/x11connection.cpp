/*
 * Wraps one XCB connection. It caches interned atoms by name, drains events while counting X
 * errors in a process-wide counter, and waits for the server with a round trip. It also keeps
 * cairo's per-connection device so the destructor can finish it before disconnecting.
 */
#include "ui/platform/x11/x11connection.h"

#include <cairo.h>

#include <atomic>

namespace VSTGUI::X11 {

namespace {
// Shared by every connection in the process; relaxed ordering suffices for a plain count.
std::atomic<uint64_t> gErrorCount{0};
}

uint64_t Connection::errorCount()
{
	return gErrorCount.load(std::memory_order_relaxed);
}

void Connection::countError()
{
	gErrorCount.fetch_add(1, std::memory_order_relaxed);
}

std::unique_ptr<Connection> Connection::open(const char* displayName)
{
	auto* connection = xcb_connect(displayName, nullptr);
	if (!connection)
		return nullptr;
	// xcb_connect reports failure through a connection object that is in an error state and still
	// has to be freed.
	if (xcb_connection_has_error(connection))
	{
		xcb_disconnect(connection);
		return nullptr;
	}
	return std::unique_ptr<Connection>(new Connection(connection));
}

Connection::Connection(xcb_connection_t* connection_) : connection(connection_) {}

Connection::~Connection() noexcept
{
	if (cairoDevice)
	{
		cairo_device_finish(cairoDevice);
		cairo_device_destroy(cairoDevice);
	}
	xcb_disconnect(connection);
}

void Connection::adoptCairoDevice(cairo_device_t* device)
{
	// Each surface on one connection yields the same device, so adopting it again must not take a
	// second reference.
	if (!device || device == cairoDevice)
		return;
	if (cairoDevice)
		cairo_device_destroy(cairoDevice);
	cairoDevice = cairo_device_reference(device);
}

xcb_screen_t* Connection::screenOfRoot(xcb_window_t root) const
{
	// Scans the screens listed in the connection setup in order.
	for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
		if (it.data->root == root)
			return it.data;
	return nullptr;
}

xcb_visualtype_t* Connection::findVisual(const xcb_screen_t* screen, xcb_visualid_t visual) const
{
	for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths))
	{
		for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
			if (visuals.data->visual_id == visual)
				return visuals.data;
	}
	return nullptr;
}

xcb_atom_t Connection::atom(const char* name)
{
	// A failed intern is cached as XCB_ATOM_NONE too, so it is never asked for again.
	if (auto it = atoms.find(name); it != atoms.end())
		return it->second;
	const auto length = static_cast<uint16_t>(std::char_traits<char>::length(name));
	ReplyPtr<xcb_intern_atom_reply_t> reply(
	    xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, length, name), nullptr));
	const xcb_atom_t value = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
	atoms.emplace(name, value);
	return value;
}

EventPtr Connection::pollEvent()
{
	while (auto* event = xcb_poll_for_event(connection))
	{
		// A response type of 0 marks an X error rather than an event.
		if (event->response_type == 0)
		{
			countError();
			std::free(event);
			continue;
		}
		return EventPtr(event);
	}
	return nullptr;
}

void Connection::sync()
{
	// GetInputFocus is just a round trip: its reply arrives only after the server has handled
	// every earlier request.
	ReplyPtr<xcb_get_input_focus_reply_t> reply(
	    xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace VSTGUI::X11
