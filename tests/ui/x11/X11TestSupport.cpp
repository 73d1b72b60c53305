/*
 * A second X client for the tests. It opens its own connection to the given display and refuses
 * displays without XTest. It reads a window's pixels as 0x00RRGGBB words, paints into windows with
 * a plain GC, and fakes pointer, button and key input through XTest, flushing every input request
 * so it reaches the server at once. Calls that change server state end with XSync, so the next
 * query on any connection sees the change. Events the probe selected stay queued until
 * keyPressesHeard or xembedMessagesHeard drain them into a key-press count and a list of XEmbed
 * message codes.
 */
#include "X11TestSupport.h"

#include <X11/Xlib.h>

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cairo.h>

namespace VSTGUI::test {

using XWindow = ::Window;

std::unique_ptr<XProbe> XProbe::open(const std::string& displayName)
{
	Display* display = XOpenDisplay(displayName.c_str());
	if (!display)
		return nullptr;
	int eventBase = 0, errorBase = 0, major = 0, minor = 0;
	if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
	{
		XCloseDisplay(display);
		return nullptr;
	}
	return std::unique_ptr<XProbe>(new XProbe(display));
}

XProbe::XProbe(Display* display_) : display(display_) {}

XProbe::~XProbe()
{
	XCloseDisplay(display);
}

CColor XProbe::Image::at(int x, int y) const
{
	// A point outside the picture comes back as transparent black. Inside, the alpha is always
	// 255, so 0x00ff00ff reads as (255, 0, 255, 255).
	if (x < 0 || y < 0 || x >= width || y >= height)
		return CColor(0, 0, 0, 0);
	const uint32_t p = pixels[static_cast<size_t>(y * width + x)];
	return CColor(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255);
}

bool XProbe::Image::writePNG(const std::string& path) const
{
	// CAIRO_FORMAT_RGB24 keeps each pixel as a native 32-bit word with the top byte unused, the
	// same layout as pixels, so words are copied as they are. Row starts come from the stride,
	// which can be wider than width × 4.
	cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
	// The surface is flushed before direct writes to its data, and marked dirty after them, as
	// cairo requires.
	cairo_surface_flush(surface);
	auto* data = cairo_image_surface_get_data(surface);
	const int stride = cairo_image_surface_get_stride(surface);
	for (int y = 0; y < height; ++y)
	{
		auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
		for (int x = 0; x < width; ++x)
			row[x] = pixels[static_cast<size_t>(y * width + x)];
	}
	cairo_surface_mark_dirty(surface);
	const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
	cairo_surface_destroy(surface);
	return ok;
}

XProbe::Image XProbe::capture(Window window)
{
	Image image;
	XWindowAttributes attributes{};
	// If the window's attributes or its pixels cannot be fetched, the picture comes back as 0 × 0.
	if (!XGetWindowAttributes(display, window, &attributes))
		return image;
	XImage* x = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
	                      static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
	if (!x)
		return image;
	image.width = attributes.width;
	image.height = attributes.height;
	image.pixels.resize(static_cast<size_t>(image.width * image.height));
	for (int y = 0; y < image.height; ++y)
		for (int px = 0; px < image.width; ++px)
			image.pixels[static_cast<size_t>(y * image.width + px)] =
			    static_cast<uint32_t>(XGetPixel(x, px, y)) & 0xffffffu;
	XDestroyImage(x);
	return image;
}

void XProbe::moveTo(Window window, int x, int y)
{
	int rootX = 0, rootY = 0;
	XWindow child = 0;
	// XTestFakeMotionEvent takes screen coordinates, so the window-relative point is first
	// translated to the root window.
	XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
	XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
	XFlush(display);
}

void XProbe::button(unsigned int which, bool press)
{
	// Button numbers are X's: 1 left, 2 middle, 3 right, and 4 to 7 the wheel directions.
	XTestFakeButtonEvent(display, which, press ? True : False, CurrentTime);
	XFlush(display);
}

void XProbe::click(unsigned int which)
{
	button(which, true);
	button(which, false);
}

void XProbe::key(unsigned long keysym, bool press)
{
	// The keysym is turned into the keycode of the server's current keyboard map, because XTest
	// presses keycodes, not symbols.
	const KeyCode code = XKeysymToKeycode(display, keysym);
	XTestFakeKeyEvent(display, code, press ? True : False, CurrentTime);
	XFlush(display);
}

void XProbe::tap(unsigned long keysym)
{
	key(keysym, true);
	key(keysym, false);
}

void XProbe::fill(Window window, int x, int y, int width, int height, uint32_t rgb)
{
	GC gc = XCreateGC(display, window, 0, nullptr);
	// rgb is sent as the raw pixel value, the same 0x00RRGGBB layout capture reads back.
	XSetForeground(display, gc, rgb);
	XFillRectangle(display, window, gc, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
	XFreeGC(display, gc);
	XSync(display, False);
}

void XProbe::expose(Window window, int x, int y, int width, int height)
{
	// With exposures set to True, XClearArea repaints the area with the window's background and
	// makes the server send Expose events for it to the window's owner.
	XClearArea(display, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), True);
	XSync(display, False);
}

void XProbe::listenForKeys(Window window)
{
	// Only key presses are selected on this client's connection. readEvents counts them later.
	XSelectInput(display, window, KeyPressMask);
	XSync(display, False);
}

void XProbe::readEvents()
{
	// The sync brings in every event the server has sent so far before the queue is drained.
	XSync(display, False);
	const Atom xembed = XInternAtom(display, "_XEMBED", False);
	while (XPending(display) > 0)
	{
		XEvent event;
		XNextEvent(display, &event);
		if (event.type == KeyPress)
			++keyPresses;
		else if (event.type == ClientMessage && event.xclient.message_type == xembed)
			xembedMessages.push_back(event.xclient.data.l[1]);
	}
}

int XProbe::keyPressesHeard()
{
	readEvents();
	return keyPresses;
}

Window XProbe::createWindow(int width, int height)
{
	const XWindow window =
	    XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
	                        static_cast<unsigned>(height), 0, 0, 0x808080);
	XMapWindow(display, window);
	XSync(display, False);
	return window;
}

void XProbe::sendXEmbed(Window window, long message, long data1, long data2)
{
	XEvent event{};
	event.xclient.type = ClientMessage;
	event.xclient.window = window;
	event.xclient.message_type = XInternAtom(display, "_XEMBED", False);
	event.xclient.format = 32;
	event.xclient.data.l[0] = CurrentTime;
	event.xclient.data.l[1] = message;
	// l[2], the detail field, stays zero. With no event mask, the message goes to the client that
	// selected events on the window.
	event.xclient.data.l[3] = data1;
	event.xclient.data.l[4] = data2;
	XSendEvent(display, window, False, NoEventMask, &event);
	XSync(display, False);
}

std::vector<long> XProbe::xembedMessagesHeard()
{
	readEvents();
	return xembedMessages;
}

std::vector<unsigned long> XProbe::xembedInfo(Window window)
{
	const Atom info = XInternAtom(display, "_XEMBED_INFO", False);
	Atom type = 0;
	int format = 0;
	unsigned long count = 0, remaining = 0;
	unsigned char* data = nullptr;
	std::vector<unsigned long> result;
	// At most two values are read, version and flags, and only when the property has the
	// _XEMBED_INFO type. Any other type or format leaves the result empty.
	if (XGetWindowProperty(display, window, info, 0, 2, False, info, &type, &format, &count, &remaining, &data) ==
	        Success &&
	    data)
	{
		if (format == 32)
		{
			// Xlib hands 32-bit properties over as longs.
			const auto* values = reinterpret_cast<const unsigned long*>(data);
			result.assign(values, values + count);
		}
		XFree(data);
	}
	return result;
}

Window XProbe::inputFocus()
{
	XWindow focus = 0;
	int revert = 0;
	// The revert mode is read but not returned.
	XGetInputFocus(display, &focus, &revert);
	return focus;
}

void XProbe::setInputFocus(Window window)
{
	XSetInputFocus(display, window, RevertToParent, CurrentTime);
	XSync(display, False);
}

Window XProbe::createDeepWindow(int width, int height)
{
	XVisualInfo info{};
	if (!XMatchVisualInfo(display, DefaultScreen(display), 32, TrueColor, &info))
		return 0;
	XSetWindowAttributes attributes{};
	// A 32-bit visual differs from the root's, so the window needs its own colormap and an
	// explicit border pixel to be created under the root.
	attributes.colormap = XCreateColormap(display, DefaultRootWindow(display), info.visual, AllocNone);
	attributes.border_pixel = 0;
	attributes.background_pixel = 0xff404040;
	const XWindow window =
	    XCreateWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
	                  static_cast<unsigned>(height), 0, 32, InputOutput, info.visual,
	                  CWColormap | CWBorderPixel | CWBackPixel, &attributes);
	XMapWindow(display, window);
	XSync(display, False);
	return window;
}

void XProbe::destroyWindow(Window window)
{
	XDestroyWindow(display, window);
	XSync(display, False);
}

void XProbe::sync()
{
	XSync(display, False);
}

} // namespace VSTGUI::test
