// The window's picture kept on the server: views draw into this pixmap and the
// changed parts are copied to the window, so an Expose needs no redraw and a
// redraw never flickers.
#pragma once

#include "ui/platform/x11/x11connection.h"

#include <memory>

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI::X11 {

class BackBuffer
{
public:
	// A pixmap of `width` x `height` device pixels for `window` (which has the
	// screen's root depth and visual); nullptr when the server refuses it.
	static std::unique_ptr<BackBuffer> create(Connection& connection, xcb_window_t window, const xcb_screen_t& screen,
	                                          xcb_visualtype_t* visual, uint16_t width, uint16_t height);
	~BackBuffer() noexcept;
	BackBuffer(const BackBuffer&) = delete;
	BackBuffer& operator=(const BackBuffer&) = delete;

	// The cairo surface of the pixmap, in device pixels.
	cairo_surface_t* getSurface() const { return surface; }
	uint16_t width() const { return pixelWidth; }
	uint16_t height() const { return pixelHeight; }

	// Copies a rectangle (device pixels) to the same place in the window; what
	// lies beyond the pixmap is painted black.
	void copyToWindow(const xcb_rectangle_t& rect);

private:
	BackBuffer(Connection& connection, xcb_window_t window, uint16_t width, uint16_t height);

	Connection& connection;
	xcb_window_t window;
	xcb_pixmap_t pixmap{XCB_NONE};
	xcb_gcontext_t copyContext{XCB_NONE};
	xcb_gcontext_t fillContext{XCB_NONE};
	cairo_surface_t* surface{nullptr};
	uint16_t pixelWidth;
	uint16_t pixelHeight;
};

} // namespace VSTGUI::X11
