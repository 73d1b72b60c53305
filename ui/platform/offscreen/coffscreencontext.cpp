/*
 * Creates a cairo ARGB32 image surface sized in device pixels, wraps it in a CDrawContext for
 * drawing, and reads colours or a PNG file back from it. The context owns the surface and destroys
 * it in its destructor, while cairo_t is shared with the base class. Drawing may still be pending
 * in cairo, so each read first flushes the surface.
 */
#include "ui/platform/offscreen/coffscreencontext.h"

#include <cairo.h>
#include <cmath>
#include <cstring>

namespace VSTGUI {

SharedPointer<COffscreenContext> COffscreenContext::create(const CPoint& size, double scaleFactor)
{
	if (size.x <= 0. || size.y <= 0. || scaleFactor <= 0.)
		return nullptr;
	// ceil rounds a fractional size up to a whole pixel: 10.3 units at scale 1 gives 11 pixels,
	// and 10.5 units at scale 2 gives 21.
	const int width = static_cast<int>(std::ceil(size.x * scaleFactor));
	const int height = static_cast<int>(std::ceil(size.y * scaleFactor));
	cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
	if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
	{
		cairo_surface_destroy(surface);
		return nullptr;
	}
	cairo_t* cairo = cairo_create(surface);
	auto context = SharedPointer<COffscreenContext>(new COffscreenContext(cairo, surface, size, scaleFactor), false);
	cairo_destroy(cairo); // the context holds its own reference
	return context;
}

COffscreenContext::COffscreenContext(cairo_t* cairo, cairo_surface_t* surface_, const CPoint& size, double scale)
: CDrawContext(cairo, CRect(CPoint(0., 0.), size), scale), surface(surface_)
{
}

COffscreenContext::~COffscreenContext() noexcept
{
	cairo_surface_destroy(surface);
}

int COffscreenContext::getPixelWidth() const
{
	return cairo_image_surface_get_width(surface);
}

int COffscreenContext::getPixelHeight() const
{
	return cairo_image_surface_get_height(surface);
}

CColor COffscreenContext::getPixel(int x, int y) const
{
	if (x < 0 || y < 0 || x >= getPixelWidth() || y >= getPixelHeight())
		return kTransparentCColor;
	// Makes pending drawing reach the memory before the raw bytes are read.
	cairo_surface_flush(surface);
	const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
	uint32_t argb = 0;
	// ARGB32 stores each pixel as one native-endian 32-bit word with alpha in the top byte, so the
	// pixel is read as a whole word rather than byte by byte.
	std::memcpy(&argb, row + x * 4, 4);
	const uint32_t a = argb >> 24;
	if (a == 0)
		return CColor(0, 0, 0, 0);
	// Divides out the premultiplied alpha with rounding: with a = 128 and a stored red of 64,
	// (64*255 + 64) / 128 gives 128.
	auto unpremultiply = [a](uint32_t c) { return static_cast<uint8_t>((c * 255 + a / 2) / a); };
	return CColor(unpremultiply((argb >> 16) & 0xff), unpremultiply((argb >> 8) & 0xff), unpremultiply(argb & 0xff),
	              static_cast<uint8_t>(a));
}

CColor COffscreenContext::getPointColor(const CPoint& point) const
{
	// floor picks the pixel that contains the point: 1.5 units at scale 2 is pixel 3, and -0.2
	// becomes -1, which getPixel returns as transparent.
	return getPixel(static_cast<int>(std::floor(point.x * getScaleFactor())),
	                static_cast<int>(std::floor(point.y * getScaleFactor())));
}

bool COffscreenContext::writePNG(const std::string& path) const
{
	cairo_surface_flush(surface);
	return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace VSTGUI
