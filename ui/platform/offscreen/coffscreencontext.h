// A draw context on an off-screen cairo image surface: width x height view
// units at a scale factor of 1 or 2 (then the surface has twice the pixels).
#pragma once

#include "ui/lib/cdrawcontext.h"

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {

class COffscreenContext : public CDrawContext
{
public:
	// A transparent surface of `size` view units; nullptr if cairo fails.
	static SharedPointer<COffscreenContext> create(const CPoint& size, double scaleFactor = 1.);
	~COffscreenContext() noexcept override;

	cairo_surface_t* getSurface() const { return surface; }
	int getPixelWidth() const;
	int getPixelHeight() const;
	// The colour of device pixel (x, y), not premultiplied; transparent outside.
	CColor getPixel(int x, int y) const;
	// The colour at a point in view units (the device pixel containing it).
	CColor getPointColor(const CPoint& point) const;
	bool writePNG(const std::string& path) const;

private:
	COffscreenContext(cairo_t* cairo, cairo_surface_t* surface, const CPoint& size, double scale);
	cairo_surface_t* surface;
};

} // namespace VSTGUI
