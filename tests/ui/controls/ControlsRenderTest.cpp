// A small panel of controls drawn off-screen at both scales, written to PNG
// for looking at, with probe pixels where each control shows its value.
#include "ControlTestSupport.h"

#include "controller/MyControl.h"
#include "tests/ui/PngBytes.h"
#include "ui/lib/controls/cbuttons.h"
#include "ui/lib/controls/cknob.h"
#include "ui/lib/controls/coptionmenu.h"
#include "ui/lib/controls/ctextedit.h"
#include "ui/lib/controls/cvumeter.h"
#include "ui/lib/platform/iplatformbitmap.h"

#include <cairo.h>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace VSTGUI::test {
namespace {

// kLit paints the lit half of the bypass picture and is also the colour the probe expects there;
// kPanel is the frame's background and what the probe above the meter expects.
const CColor kPanel(214, 214, 214, 255);
const CColor kDark(39, 39, 39, 255);
const CColor kLit(230, 60, 40, 255);

// A picture of `width` x `height` view units drawn by `paint` (in view units)
// at scales 1 and 2.
SharedPointer<CBitmap> picture(int width, int height, const std::function<void(cairo_t*)>& paint)
{
	// The scale-1 picture creates the bitmap, and the scale-2 one is added to it as a second
	// representation, so the loop order {1, 2} matters.
	SharedPointer<CBitmap> bitmap;
	for (int scale : {1, 2})
	{
		// The surface is sized in pixels, and cairo_scale lets `paint` work in view units:
		// ringKnob(60, 136) is 60 x 8160 units, or 120 x 16320 pixels at scale 2.
		cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale);
		cairo_t* cr = cairo_create(surface);
		cairo_scale(cr, scale, scale);
		paint(cr);
		cairo_destroy(cr);
		// Flushing finishes the drawing in the surface memory before it is encoded; the surface is
		// not touched after encodePNGAndDestroy.
		cairo_surface_flush(surface);
		const std::vector<unsigned char> bytes = encodePNGAndDestroy(surface);
		auto platform = createPlatformBitmapFromPNG(bytes.data(), bytes.size());
		// The scale factor tells the bitmap which representation this is, so the renderer at scale
		// 2 can pick the sharper one.
		platform->setScaleFactor(scale);
		if (!bitmap)
			bitmap = makeOwned<CBitmap>(platform);
		else
			bitmap->addBitmap(platform);
	}
	return bitmap;
}

void fill(cairo_t* cr, CColor c, double x, double y, double w, double h)
{
	cairo_set_source_rgba(cr, c.normRed(), c.normGreen(), c.normBlue(), c.normAlpha());
	cairo_rectangle(cr, x, y, w, h);
	cairo_fill(cr);
}

// A ring knob strip: a light ring open at the bottom and a dark arc growing
// clockwise over 300 degrees from 120 degrees.
SharedPointer<CBitmap> ringKnob(int size, int frames)
{
	return picture(size, size * frames, [=](cairo_t* cr) {
		for (int i = 0; i < frames; ++i)
		{
			// Frame i starts i * size down the strip; r keeps the 5-unit line inside the frame,
			// e.g. size 60 gives centre (30, i * 60 + 30) and r 26.
			const double cx = size / 2., cy = i * size + size / 2., r = size / 2. - 4.;
			cairo_save(cr);
			cairo_rectangle(cr, 0, i * size, size, size);
			// The clip keeps each frame's strokes from bleeding into the next frame.
			cairo_clip(cr);
			cairo_set_line_width(cr, 5.);
			cairo_set_source_rgb(cr, 0.92, 0.92, 0.92);
			// With y pointing down, cairo arcs go clockwise, so 120 to 420 degrees is a 300-degree
			// sweep that leaves the gap between 60 and 120 degrees at the bottom.
			cairo_arc(cr, cx, cy, r, 120. * M_PI / 180., 420. * M_PI / 180.);
			cairo_stroke(cr);
			// Frame 0, the minimum, shows the light ring only.
			if (i > 0)
			{
				cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
				// The dark arc ends at 120 + 300 * i / (frames - 1) degrees: frame 135 of 136
				// reaches 420 (the full sweep), and frame 67 about 268.9.
				cairo_arc(cr, cx, cy, r, 120. * M_PI / 180., (120. + 300. * i / (frames - 1)) * M_PI / 180.);
				cairo_stroke(cr);
			}
			cairo_restore(cr);
		}
	});
}

TEST(ControlsRender, PanelOfControlsAtBothScales)
{
	ControlFrame f(CRect(0, 0, 300, 200));
	f.frame->setBackgroundColor(kPanel);

	// Each control gets its own tag. The knob's 60 x 60 view matches the strip's 60-unit frames.
	auto* knob = f.add(new CAnimKnob(CRect(20, 20, 80, 80), nullptr, -1, ringKnob(60, 136)), 1);
	// These angles are the strip's 120 and 300 degrees in radians, so the value the knob takes
	// from the mouse lines up with the arc it draws.
	knob->setStartAngle(120.f / 180.f * 3.14159265f);
	knob->setRangeAngle(300.f / 180.f * 3.14159265f);
	ControlFrame::show(knob, 0.5f);

	// The field lies over the knob's middle and is transparent, so the knob shows around its text;
	// at 0.5 it reads lround(0.5 * 200), which is "100".
	auto* field = f.add(new CTextEdit(CRect(32, 40, 68, 60), nullptr, -1, nullptr, nullptr, kDoubleClickStyle), 1);
	field->setTransparency(true);
	field->setFontColor(kDark);
	field->setValueToStringFunction2([](float v, std::string& s, CParamDisplay*) {
		s = std::to_string(static_cast<int>(std::lround(v * 200.f)));
		return true;
	});
	ControlFrame::show(field, 0.5f);

	// The picture holds two 20-unit frames, grey off above and lit below; value 1 shows the lower
	// one, which the probe at (104, 24) checks.
	auto* bypass = f.add(new COnOffButton(CRect(100, 20, 156, 40), nullptr, -1, picture(56, 40, [](cairo_t* cr) {
		                     fill(cr, CColor(150, 150, 150, 255), 0, 0, 56, 20);
		                     fill(cr, kLit, 0, 20, 56, 20);
	                     })), 2);
	ControlFrame::show(bypass, 1.f);

	auto* dark = f.add(new CTextEdit(CRect(100, 50, 140, 70), nullptr, -1, nullptr,
	                                 picture(40, 20, [](cairo_t* cr) { fill(cr, CColor(64, 64, 64, 255), 0, 0, 40, 20); }),
	                                 kDoubleClickStyle), 3);
	// At 0.5 this gives 0.5 * 80 - 40, printed as "0.0".
	dark->setValueToStringFunction2([](float v, std::string& s, CParamDisplay*) {
		char text[16];
		std::snprintf(text, sizeof(text), "%.1f", static_cast<double>(v) * 80. - 40.);
		s = text;
		return true;
	});
	ControlFrame::show(dark, 0.5f);

	auto* menu = f.add(new COptionMenu(CRect(100, 80, 225, 100), nullptr, -1,
	                                   picture(125, 20, [](cairo_t* cr) { fill(cr, kDark, 0, 0, 125, 20); }), nullptr,
	                                   kPopupStyle | kCheckStyle), 4);
	// Entries are indexed from 0, so the value 1 shown below selects "Drum Room".
	for (const char* name : {"Default", "Drum Room", "Kick Room"})
		menu->addEntry(name);
	ControlFrame::show(menu, 1.f);

	// The starting rect is a placeholder. The real size is set only after the style and bitmaps,
	// as the probe's handle range of 115 (135 - 20) depends on it.
	auto* slider = f.add(new MyControl(CRect(0, 0, 70, 70)), 5);
	slider->setStyle(kHorizontal | kLeft);
	// The background is a 4-unit dark track from x 9 to 125 inside the 135-unit view.
	slider->setBackground(picture(135, 30, [](cairo_t* cr) { fill(cr, kDark, 9, 13, 116, 4); }));
	// The handle is 20 wide with a white 2-unit line at x 9 to 11; the probe at offset 28 + 9.5
	// lands in it.
	slider->setHandle(picture(20, 30, [](cairo_t* cr) {
		fill(cr, CColor(90, 90, 90, 255), 4, 5, 12, 20);
		fill(cr, kWhiteCColor, 9, 5, 2, 20);
	}));
	slider->setViewSize(CRect(100, 120, 235, 150));
	ControlFrame::show(slider, 0.25f);

	// A single blue frame with 160 LEDs over 160 units: at 0.75 the bottom 120 units are lit, so y
	// 170 is blue and y 50 falls in the unlit top 40 units where the panel shows.
	auto* meter = f.add(new CVuMeter(CRect(260, 20, 276, 180), makeStrip(16, 160, 1, {CColor(40, 90, 220, 255)}),
	                                 nullptr, 160, kVertical), 6);
	ControlFrame::show(meter, 0.75f);

	// The probes are in view coordinates, so the same expectations hold at both scales.
	for (double scale : {1., 2.})
	{
		auto render = renderView(f.frame, scale);
		ASSERT_TRUE(render->writePNG(outputPath("controls_panel", scale)));
		// The lit bypass frame, the meter's lit quarter and the panel above it.
		EXPECT_EQ(render->getPointColor(CPoint(104, 24)), kLit);
		EXPECT_EQ(render->getPointColor(CPoint(268, 170)), CColor(40, 90, 220, 255));
		EXPECT_EQ(render->getPointColor(CPoint(268, 50)), kPanel);
		// The slider's handle line at floor(0.25 x 115) = 28 from its left.
		EXPECT_EQ(render->getPointColor(CPoint(100 + 28 + 9.5, 135)), kWhiteCColor);
		// The knob's arc reaches the top at half its range.
		EXPECT_LT(render->getPointColor(CPoint(44, 24.5)).red, 80);
		// The arc at 0.5 ends at 270 degrees, at the knob's top (50, 24): x 44 lies at about 258
		// degrees, already dark, while x 56 at about 282 degrees is still light grey (0.92, about
		// 235).
		EXPECT_GT(render->getPointColor(CPoint(56, 24.5)).red, 200);
	}
}

} // namespace
} // namespace VSTGUI::test
