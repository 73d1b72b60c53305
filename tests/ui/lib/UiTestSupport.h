// Small views and helpers shared by the view-layer tests.
#pragma once

#include "ui/lib/cdrawcontext.h"
#include "ui/lib/cframe.h"
#include "ui/platform/offscreen/viewrenderer.h"
#include "tests/ui/PngBytes.h"

#include <cairo.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace VSTGUI::test {

// Fills its rectangle with one colour and counts how often it draws.
class ColorView : public CView
{
public:
	ColorView(const CRect& rect, CColor color_) : CView(rect), color(color_) {}
	void draw(CDrawContext* context) override
	{
		++drawCount;
		context->setFillColor(color);
		context->drawRect(getViewSize(), kDrawFilled);
		setDirty(false);
	}
	CColor color;
	int drawCount{0};
};

// A PNG of `width` x `height` pixels, every pixel `color` (opaque).
inline std::vector<unsigned char> solidPNG(int width, int height, CColor color)
{
	cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
	cairo_t* cr = cairo_create(surface);
	cairo_set_source_rgba(cr, color.normRed(), color.normGreen(), color.normBlue(), color.normAlpha());
	cairo_paint(cr);
	cairo_destroy(cr);
	return encodePNGAndDestroy(surface);
}

// A vertical strip of `colors.size()` frames, each `width` x `frameHeight`.
inline std::vector<unsigned char> stripPNG(int width, int frameHeight, const std::vector<CColor>& colors)
{
	const int frames = static_cast<int>(colors.size());
	cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, frameHeight * frames);
	cairo_t* cr = cairo_create(surface);
	for (int i = 0; i < frames; ++i)
	{
		const CColor& c = colors[static_cast<size_t>(i)];
		cairo_set_source_rgba(cr, c.normRed(), c.normGreen(), c.normBlue(), c.normAlpha());
		cairo_rectangle(cr, 0, i * frameHeight, width, frameHeight);
		cairo_fill(cr);
	}
	cairo_destroy(cr);
	return encodePNGAndDestroy(surface);
}

// A file in the build folder for looking at: `stem`_`scale`x.png.
inline std::string outputPath(const char* stem, double scale)
{
	std::string path(UI_TEST_OUTPUT_DIR);
	path.append("/").append(stem).append(scale > 1. ? "_2x.png" : "_1x.png");
	return path;
}

// Colours equal within `tolerance` per channel.
inline bool near(CColor a, CColor b, int tolerance = 1)
{
	auto close = [&](int x, int y) { return std::abs(x - y) <= tolerance; };
	return close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue) && close(a.alpha, b.alpha);
}

inline std::string describe(CColor c)
{
	char text[32];
	std::snprintf(text, sizeof(text), "(%d,%d,%d,%d)", c.red, c.green, c.blue, c.alpha);
	return text;
}

} // namespace VSTGUI::test
