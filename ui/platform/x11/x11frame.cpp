#include "ui/platform/x11/x11frame.h"

#include "ui/lib/cdrawcontext.h"
#include "ui/platform/x11/x11backbuffer.h"
#include "ui/platform/x11/x11connection.h"
#include "ui/platform/x11/x11keyboard.h"
#include "ui/platform/x11/x11mouseinput.h"

#include <cairo.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace VSTGUI::X11 {

namespace {

// The XEmbed protocol's messages and flags that a client uses.
constexpr uint32_t kXEmbedVersion = 0;
constexpr uint32_t kXEmbedMapped = 1;
enum XEmbedMessage : uint32_t
{
	kXEmbedWindowActivate = 1,
	kXEmbedWindowDeactivate = 2,
};

constexpr uint32_t kBaseEventMask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                    XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                    XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
                                    XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE;
constexpr uint32_t kKeyEventMask = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;

int toPixels(CCoord units, double scale)
{
	return static_cast<int>(std::lround(units * scale));
}

uint16_t clampDimension(int pixels)
{
	return static_cast<uint16_t>(std::clamp(pixels, 1, 32767));
}

} // namespace

//------------------------------------------------------------------------------
SharedPointer<Frame> Frame::create(IPlatformFrameCallback* callback, const CRect& size, uint32_t parent,
                                   const FrameConfig& config)
{
	if (!callback || parent == 0 || !config.runLoop || config.runLoop->isClosed() || !(config.scaleFactor > 0.) ||
	    size.getWidth() <= 0. || size.getHeight() <= 0.)
		return nullptr;
	SharedPointer<Frame> frame(new Frame(callback, size, parent, config), false);
	if (!frame->open())
	{
		frame->close();
		return nullptr;
	}
	return frame;
}

Frame::Frame(IPlatformFrameCallback* callback_, const CRect& size_, uint32_t parent_, const FrameConfig& config)
: callback(callback_), size(CRect(size_).originize()), scaleFactor(config.scaleFactor), parent(parent_),
  runLoop(config.runLoop), clicks(std::make_unique<ClickCounter>())
{
}

Frame::~Frame() noexcept
{
	close();
}

uint16_t Frame::pixelWidth() const
{
	return clampDimension(toPixels(size.getWidth(), scaleFactor));
}

uint16_t Frame::pixelHeight() const
{
	return clampDimension(toPixels(size.getHeight(), scaleFactor));
}

bool Frame::open()
{
	connection = Connection::open();
	if (!connection)
		return false;
	auto* c = connection->get();

	// The parent decides the screen; its depth and visual do not matter.
	// A parent that does not exist is the host's mistake, not an X error of ours.
	xcb_generic_error_t* noParent = nullptr;
	ReplyPtr<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, parent), &noParent));
	std::free(noParent);
	if (!geometry)
		return false;
	const xcb_screen_t* screen = connection->screenOfRoot(geometry->root);
	if (!screen)
		return false;
	auto* visual = connection->findVisual(screen, screen->root_visual);
	if (!visual)
		return false;

	window = xcb_generate_id(c);
	// No background: the server leaves exposed parts alone until we copy.
	// A colormap and border pixel of our own make the window valid under a
	// parent of another depth or visual.
	const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, screen->black_pixel, kBaseEventMask, screen->default_colormap};
	ReplyPtr<xcb_generic_error_t> error(xcb_request_check(
	    c, xcb_create_window_checked(c, screen->root_depth, window, parent, 0, 0, pixelWidth(), pixelHeight(), 0,
	                                 XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
	                                 XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
	                                 values)));
	if (error)
	{
		window = 0;
		return false;
	}

	// XEmbed embedders (GtkSocket, JUCE's XEmbedComponent) map the window by
	// this property; others ignore it.
	const xcb_atom_t xembedInfo = connection->atom("_XEMBED_INFO");
	const uint32_t info[] = {kXEmbedVersion, kXEmbedMapped};
	xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, xembedInfo, xembedInfo, 32, 2, info);
	xcb_map_window(c, window);

	backBuffer = BackBuffer::create(*connection, window, *screen, visual, pixelWidth(), pixelHeight());
	if (!backBuffer)
		return false;
	keyboard = Keyboard::create(c);

	wakeFD = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
	if (wakeFD < 0)
		return false;
	if (!runLoop->watch(connection->fileDescriptor(), [this] { runTurn(); }) ||
	    !runLoop->watch(wakeFD, [this] { runTurn(); }))
		return false;
	connection->flush();
	return true;
}

void Frame::close()
{
	callback = nullptr;
	if (wakeFD >= 0)
	{
		runLoop->unwatch(wakeFD);
		::close(wakeFD);
		wakeFD = -1;
	}
	if (!connection)
		return;
	runLoop->unwatch(connection->fileDescriptor());
	backBuffer.reset();
	keyboard.reset();
	// Events still waiting tell whether the host already destroyed the parent
	// (and with it our window).
	connection->sync();
	while (auto event = connection->pollEvent())
	{
		if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY &&
		    reinterpret_cast<xcb_destroy_notify_event_t*>(event.get())->window == window)
			windowDestroyed = true;
	}
	if (window != 0 && !windowDestroyed)
		xcb_destroy_window(connection->get(), window);
	window = 0;
	// Collects the errors of the last requests before the connection goes.
	connection->sync();
	while (connection->pollEvent())
	{
	}
	connection.reset();
}

void Frame::onFrameClosed()
{
	close();
	// The editor's timers were made by this run loop: none outlives the window.
	runLoop->close();
}

//------------------------------------------------------------------------------
bool Frame::invalidRect(const CRect& rect)
{
	if (!isOpen())
		return false;
	CRect bounded(rect);
	bounded.bound(size);
	if (bounded.isEmpty())
		return true;
	invalidRects.add(bounded);
	wake();
	return true;
}

bool Frame::getSize(CRect& result) const
{
	result = size;
	return true;
}

bool Frame::setSize(const CRect& newSize)
{
	if (newSize.getWidth() <= 0. || newSize.getHeight() <= 0.)
		return false;
	size = CRect(newSize).originize();
	return resizeWindow();
}

bool Frame::setScaleFactor(double factor)
{
	if (!(factor > 0.))
		return false;
	if (factor == scaleFactor)
		return true;
	scaleFactor = factor;
	if (!resizeWindow())
		return false;
	if (callback)
		callback->platformScaleFactorChanged(factor);
	return true;
}

bool Frame::resizeWindow()
{
	if (!isOpen())
		return true;
	auto* c = connection->get();
	const uint32_t dimensions[] = {pixelWidth(), pixelHeight()};
	xcb_configure_window(c, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, dimensions);
	ReplyPtr<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
	const xcb_screen_t* screen = geometry ? connection->screenOfRoot(geometry->root) : nullptr;
	if (!screen)
		return false;
	backBuffer.reset();
	backBuffer = BackBuffer::create(*connection, window, *screen, connection->findVisual(screen, screen->root_visual),
	                                pixelWidth(), pixelHeight());
	invalidRects.clear();
	invalidRect(size);
	return backBuffer != nullptr;
}

bool Frame::getCurrentMousePosition(CPoint& mousePosition) const
{
	if (!isOpen())
		return false;
	auto* c = connection->get();
	ReplyPtr<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, window), nullptr));
	// Waiting for the reply may have queued events: handle them on the next turn.
	const_cast<Frame*>(this)->wake();
	if (!reply || !reply->same_screen)
		return false;
	mousePosition = toViewUnits(reply->win_x, reply->win_y);
	return true;
}

//--- keyboard focus ------------------------------------------------------------

void Frame::selectKeyboard(bool keys)
{
	if (keys == keysSelected)
		return;
	keysSelected = keys;
	const uint32_t mask[] = {kBaseEventMask | (keys ? kKeyEventMask : 0u)};
	xcb_change_window_attributes(connection->get(), window, XCB_CW_EVENT_MASK, mask);
	if (!keys && keyboard)
		keyboard->releaseAllKeys();
}

bool Frame::takeFocus()
{
	if (!isOpen() || windowDestroyed)
		return false;
	auto* c = connection->get();
	// Keys are selected only now: without a focused view they pass on to the
	// host's windows, even while the pointer is over ours.
	selectKeyboard(true);
	// The window takes the X focus itself, also under an XEmbed embedder: asking
	// the embedder instead (REQUEST_FOCUS) makes some embedders (JUCE's) move the
	// focus to a window of their own that never passes the keys on.
	ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
	    xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
	ReplyPtr<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
	wake();
	// Only a viewable window can take the focus.
	if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
		return false;
	if (focus && focus->focus != window)
		previousFocus = focus->focus;
	xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, lastEventTime);
	connection->flush();
	return true;
}

bool Frame::releaseFocus()
{
	if (!isOpen() || windowDestroyed)
		return false;
	auto* c = connection->get();
	selectKeyboard(false);
	ReplyPtr<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
	wake();
	const uint32_t giveTo = std::exchange(previousFocus, 0u);
	if (!focus || focus->focus != window)
		return true;
	// The window that had the keyboard may be gone by now: that error is no fault.
	auto cookie = xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, giveTo, XCB_CURRENT_TIME);
	xcb_discard_reply(c, cookie.sequence);
	connection->flush();
	return true;
}

//--- the turn on the host's loop ----------------------------------------------

void Frame::wake()
{
	if (wakePending || wakeFD < 0)
		return;
	const uint64_t one = 1;
	if (::write(wakeFD, &one, sizeof(one)) == static_cast<ssize_t>(sizeof(one)))
		wakePending = true;
}

void Frame::drainWake()
{
	uint64_t count = 0;
	if (wakeFD >= 0)
		while (::read(wakeFD, &count, sizeof(count)) > 0)
		{
		}
	wakePending = false;
}

void Frame::runTurn()
{
	if (!isOpen())
		return;
	// A handler may drop the last other reference to this frame.
	SharedPointer<Frame> keep(this);
	drainWake();

	std::vector<EventPtr> events;
	while (auto event = connection->pollEvent())
		events.push_back(std::move(event));
	for (size_t i = 0; i < events.size(); ++i)
	{
		const auto& event = *events[i];
		// Of several moves in a row only the last one counts.
		const uint8_t type = event.response_type & 0x7f;
		if (type == XCB_MOTION_NOTIFY && i + 1 < events.size() &&
		    (events[i + 1]->response_type & 0x7f) == XCB_MOTION_NOTIFY)
			continue;
		handleEvent(event);
		if (!isOpen())
			return;
	}
	if (connection->hasError())
	{
		// The server is gone: stop listening instead of spinning on a dead socket.
		runLoop->unwatch(connection->fileDescriptor());
		return;
	}
	drawAndCopy();
}

void Frame::drawAndCopy()
{
	if (windowDestroyed || !backBuffer)
	{
		exposedRects.clear();
		return;
	}
	if (!invalidRects.empty() && callback)
	{
		const auto rects = invalidRects.data();
		invalidRects.clear();
		cairo_t* cr = cairo_create(backBuffer->getSurface());
		// Whatever the views leave uncovered is black, not the last picture.
		cairo_set_source_rgb(cr, 0., 0., 0.);
		for (const auto& rect : rects)
		{
			const int left = static_cast<int>(std::floor(rect.left * scaleFactor));
			const int top = static_cast<int>(std::floor(rect.top * scaleFactor));
			const int right = static_cast<int>(std::ceil(rect.right * scaleFactor));
			const int bottom = static_cast<int>(std::ceil(rect.bottom * scaleFactor));
			cairo_rectangle(cr, left, top, right - left, bottom - top);
			exposedRects.push_back({left, top, right - left, bottom - top});
		}
		cairo_fill(cr);
		{
			SharedPointer<CDrawContext> context(new CDrawContext(cr, size, scaleFactor), false);
			for (const auto& rect : rects)
			{
				if (!callback)
					break;
				callback->platformDrawRect(context, rect);
			}
		}
		cairo_destroy(cr);
		cairo_surface_flush(backBuffer->getSurface());
		if (!isOpen())
			return;
	}
	for (const auto& rect : exposedRects)
	{
		const xcb_rectangle_t r{static_cast<int16_t>(rect.x), static_cast<int16_t>(rect.y),
		                        static_cast<uint16_t>(std::max(rect.width, 0)),
		                        static_cast<uint16_t>(std::max(rect.height, 0))};
		backBuffer->copyToWindow(r);
	}
	exposedRects.clear();
	// The host's loop wakes us only for input: send what was drawn now.
	connection->flush();
}

//--- events ---------------------------------------------------------------------

CPoint Frame::toViewUnits(int x, int y) const
{
	return CPoint(x / scaleFactor, y / scaleFactor);
}

void Frame::dispatch(Event& event)
{
	if (callback)
		callback->platformOnEvent(event);
}

void Frame::handleEvent(const xcb_generic_event_t& event)
{
	switch (event.response_type & 0x7f)
	{
		case XCB_EXPOSE:
		{
			const auto& expose = reinterpret_cast<const xcb_expose_event_t&>(event);
			if (expose.window == window)
				exposedRects.push_back({expose.x, expose.y, expose.width, expose.height});
			break;
		}
		case XCB_BUTTON_PRESS: handleButtonPress(event); break;
		case XCB_BUTTON_RELEASE: handleButtonRelease(event); break;
		case XCB_MOTION_NOTIFY: handleMotion(event); break;
		case XCB_ENTER_NOTIFY: handleCrossing(event, true); break;
		case XCB_LEAVE_NOTIFY: handleCrossing(event, false); break;
		case XCB_KEY_PRESS: handleKey(event, true); break;
		case XCB_KEY_RELEASE: handleKey(event, false); break;
		case XCB_FOCUS_OUT:
			if (keyboard)
				keyboard->releaseAllKeys();
			break;
		case XCB_CLIENT_MESSAGE: handleClientMessage(event); break;
		case XCB_MAPPING_NOTIFY:
		{
			const auto& mapping = reinterpret_cast<const xcb_mapping_notify_event_t&>(event);
			if (mapping.request == XCB_MAPPING_KEYBOARD && keyboard)
				keyboard->reload();
			break;
		}
		case XCB_DESTROY_NOTIFY:
			if (reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == window)
				windowDestroyed = true;
			break;
		default: break;
	}
}

void Frame::handleButtonPress(const xcb_generic_event_t& event)
{
	const auto& press = reinterpret_cast<const xcb_button_press_event_t&>(event);
	lastEventTime = press.time;
	const CPoint where = toViewUnits(press.event_x, press.event_y);
	if (auto delta = wheelDeltaFromDetail(press.detail))
	{
		MouseWheelEvent wheel;
		wheel.mousePosition = where;
		wheel.deltaX = delta->x;
		wheel.deltaY = delta->y;
		wheel.modifiers = modifiersFromState(press.state);
		wheel.timestamp = press.time;
		dispatch(wheel);
		return;
	}
	const MouseButton button = buttonFromDetail(press.detail);
	if (button == MouseButton::None)
		return;
	MouseDownEvent down(where, button);
	down.modifiers = modifiersFromState(press.state);
	down.clickCount = clicks->press(button, press.time, press.event_x, press.event_y);
	down.timestamp = press.time;
	// While the button is held the server sends every pointer event to this
	// window (its implicit grab), so a drag keeps tracking outside it.
	dispatch(down);
}

void Frame::handleButtonRelease(const xcb_generic_event_t& event)
{
	const auto& release = reinterpret_cast<const xcb_button_release_event_t&>(event);
	lastEventTime = release.time;
	const MouseButton button = buttonFromDetail(release.detail);
	if (button == MouseButton::None)
		return;
	MouseUpEvent up(toViewUnits(release.event_x, release.event_y), button);
	up.modifiers = modifiersFromState(release.state);
	up.timestamp = release.time;
	dispatch(up);
}

void Frame::handleMotion(const xcb_generic_event_t& event)
{
	const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
	lastEventTime = motion.time;
	MouseMoveEvent move(toViewUnits(motion.event_x, motion.event_y), buttonsFromState(motion.state));
	move.modifiers = modifiersFromState(motion.state);
	move.timestamp = motion.time;
	dispatch(move);
}

void Frame::handleCrossing(const xcb_generic_event_t& event, bool enter)
{
	const auto& crossing = reinterpret_cast<const xcb_enter_notify_event_t&>(event);
	if (crossing.event != window || crossing.detail == XCB_NOTIFY_DETAIL_INFERIOR)
		return;
	lastEventTime = crossing.time;
	const CPoint where = toViewUnits(crossing.event_x, crossing.event_y);
	const auto buttons = buttonsFromState(crossing.state);
	const auto mods = modifiersFromState(crossing.state);
	if (enter)
	{
		MouseEnterEvent enterEvent(where, buttons, mods);
		enterEvent.timestamp = crossing.time;
		dispatch(enterEvent);
	}
	else
	{
		MouseExitEvent exitEvent(where, buttons, mods);
		exitEvent.timestamp = crossing.time;
		dispatch(exitEvent);
	}
}

void Frame::handleKey(const xcb_generic_event_t& event, bool press)
{
	const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
	lastEventTime = key.time;
	if (!keyboard || !keysSelected)
		return;
	KeyboardEvent keyEvent;
	if (!keyboard->translate(press, key.detail, key.state, keyEvent))
		return;
	keyEvent.timestamp = key.time;
	dispatch(keyEvent);
}

void Frame::handleClientMessage(const xcb_generic_event_t& event)
{
	const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
	if (message.format != 32 || message.type != connection->atom("_XEMBED"))
		return;
	switch (message.data.data32[1])
	{
		case kXEmbedWindowActivate:
			if (callback)
				callback->platformOnActivate(true);
			break;
		case kXEmbedWindowDeactivate:
			if (callback)
				callback->platformOnActivate(false);
			break;
		default: break;
	}
}

} // namespace VSTGUI::X11
