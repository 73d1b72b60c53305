/*
 * Keeps a server-side pixmap with a cairo surface for drawing and two graphics contexts for
 * copying and filling. create builds these in order and gives up at the first failure, and the
 * destructor frees whatever was made. copyToWindow moves a drawn rectangle to the window.
 */
#include "ui/platform/x11/x11backbuffer.h"

#include <cairo-xcb.h>

#include <algorithm>

namespace VSTGUI::X11 {

std::unique_ptr<BackBuffer> BackBuffer::create(Connection& connection, xcb_window_t window,
                                               const xcb_screen_t& screen, xcb_visualtype_t* visual,
                                               uint16_t width, uint16_t height)
{
	// The X protocol refuses pixmaps of zero width or height.
	if (!visual || width == 0 || height == 0)
		return nullptr;
	std::unique_ptr<BackBuffer> buffer(new BackBuffer(connection, window, width, height));
	auto* c = connection.get();
	buffer->pixmap = xcb_generate_id(c);
	// The checked request waits for the server's answer, so a refused pixmap shows up here rather
	// than as a later asynchronous error.
	ReplyPtr<xcb_generic_error_t> error(
	    xcb_request_check(c, xcb_create_pixmap_checked(c, screen.root_depth, buffer->pixmap, window, width, height)));
	if (error)
	{
		// The id was never created, so the destructor must not free it.
		buffer->pixmap = XCB_NONE;
		return nullptr;
	}
	// Copies never ask for GraphicsExpose events: the pixmap is always whole.
	const uint32_t copyValues[] = {0};
	buffer->copyContext = xcb_generate_id(c);
	xcb_create_gc(c, buffer->copyContext, buffer->pixmap, XCB_GC_GRAPHICS_EXPOSURES, copyValues);
	const uint32_t fillValues[] = {screen.black_pixel, 0};
	buffer->fillContext = xcb_generate_id(c);
	// The fill context is made on the window, with black as its foreground, for painting the
	// window where the pixmap has no pixels.
	xcb_create_gc(c, buffer->fillContext, window, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, fillValues);

	buffer->surface = cairo_xcb_surface_create(c, buffer->pixmap, visual, width, height);
	// Returning here destroys the buffer, and its destructor frees the surface, both graphics
	// contexts and the pixmap.
	if (cairo_surface_status(buffer->surface) != CAIRO_STATUS_SUCCESS)
		return nullptr;
	// The connection keeps cairo's device so it can finish it before disconnecting.
	connection.adoptCairoDevice(cairo_surface_get_device(buffer->surface));
	return buffer;
}

BackBuffer::BackBuffer(Connection& connection_, xcb_window_t window_, uint16_t width, uint16_t height)
: connection(connection_), window(window_), pixelWidth(width), pixelHeight(height)
{
}

BackBuffer::~BackBuffer() noexcept
{
	auto* c = connection.get();
	if (surface)
	{
		// Finishing first ends cairo's use of the pixmap before the pixmap is freed.
		cairo_surface_finish(surface);
		cairo_surface_destroy(surface);
	}
	if (fillContext != XCB_NONE)
		xcb_free_gc(c, fillContext);
	if (copyContext != XCB_NONE)
		xcb_free_gc(c, copyContext);
	if (pixmap != XCB_NONE)
		xcb_free_pixmap(c, pixmap);
}

void BackBuffer::copyToWindow(const xcb_rectangle_t& rect)
{
	if (rect.width == 0 || rect.height == 0)
		return;
	auto* c = connection.get();
	// int arithmetic avoids int16 overflow: x = 32000 with width 1000 gives 33000.
	const int right = rect.x + rect.width;
	const int bottom = rect.y + rect.height;
	const int insideRight = std::min(right, static_cast<int>(pixelWidth));
	const int insideBottom = std::min(bottom, static_cast<int>(pixelHeight));
	const int left = std::max<int>(rect.x, 0);
	const int top = std::max<int>(rect.y, 0);
	// For a 200x100 pixmap and the rectangle x=150, y=50, w=100, h=100, the whole rectangle is
	// filled black, then 150..200 by 50..100 is copied over it.
	if (left != rect.x || top != rect.y || insideRight != right || insideBottom != bottom)
		xcb_poly_fill_rectangle(c, window, fillContext, 1, &rect);
	// A rectangle wholly outside the pixmap, such as x=-50 w=30 (right -20, left 0), is only
	// filled.
	if (insideRight <= left || insideBottom <= top)
		return;
	xcb_copy_area(c, pixmap, window, copyContext, static_cast<int16_t>(left), static_cast<int16_t>(top),
	              static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<uint16_t>(insideRight - left),
	              static_cast<uint16_t>(insideBottom - top));
}

} // namespace VSTGUI::X11
