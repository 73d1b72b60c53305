// A picture held in a cairo image surface (premultiplied ARGB32).
#pragma once

#include "ui/lib/platform/iplatformbitmap.h"

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {

class CairoBitmap : public IPlatformBitmap
{
public:
	// Takes over the caller's reference to `surface`.
	explicit CairoBitmap(cairo_surface_t* surface);
	~CairoBitmap() noexcept override;

	CPoint getSize() const override;
	double getScaleFactor() const override { return scaleFactor; }
	void setScaleFactor(double factor) override { scaleFactor = factor; }

	cairo_surface_t* getSurface() const { return surface; }

	// nullptr when the file is missing or not a PNG.
	static SharedPointer<CairoBitmap> loadPNGFile(const std::string& path);
	static SharedPointer<CairoBitmap> loadPNGData(const void* data, std::size_t size);

private:
	cairo_surface_t* surface;
	double scaleFactor{1.};
};

} // namespace VSTGUI
