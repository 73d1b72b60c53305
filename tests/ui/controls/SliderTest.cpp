// Sliders: where the handle sits for a value, free-click dragging, and the
// library's wheel (its own axis only).
#include "ControlTestSupport.h"

#include "ui/lib/controls/cslider.h"

#include <gtest/gtest.h>

namespace VSTGUI::test {
namespace {

using Log = std::vector<std::string>;

// A single white colour, so every handle pixel reads as pure white.
const std::vector<CColor> kHandleColor{kWhiteCColor};

// The decay-time slider: 40 x 183 with a 16 pixel handle, maximum at the top.
CSlider* addVerticalSlider(ControlFrame& f, int32_t style = kVertical | kBottom)
{
	// 183 px tall with a 16 px handle, so the handle travels 183 - 16 = 167 px.
	auto* slider = f.add(new CSlider(CRect(72, 125, 112, 308), nullptr, -1, 0, 0, nullptr, nullptr));
	slider->setStyle(style);
	// The handle strip's width matches the slider's 40 px width.
	slider->setHandle(makeStrip(40, 16, 1, kHandleColor));
	slider->setViewSize(CRect(72, 125, 112, 308));
	return slider;
}

// A flutter slider: 135 x 30 with a 20 pixel handle.
CSlider* addHorizontalSlider(ControlFrame& f, int32_t style = kHorizontal | kLeft)
{
	// 135 px wide with a 20 px handle, so the handle travels 135 - 20 = 115 px.
	auto* slider = f.add(new CSlider(CRect(152, 136, 287, 166), nullptr, -1, 0, 0, nullptr, nullptr));
	slider->setStyle(style);
	slider->setHandle(makeStrip(20, 30, 1, kHandleColor));
	return slider;
}

TEST(Slider, HandleOffsetIsTheFloorOfValueTimesRange)
{
	struct Case
	{
		bool horizontal;
		int32_t style;
		float value;
		CCoord offset;
	};
	// Offset = floor(v' x range), e.g. kBottom at 0.3: 0.7 x 167 = 116.9 -> 116; kTop at 0.3: 50.1
	// -> 50; kRight at 0.25: 0.75 x 115 = 86.25 -> 86; kLeft at 0.5: 57.5 -> 57.
	const Case cases[] = {
	    // Vertical with the maximum at the top (kBottom): v' = 1 - v over 167 px.
	    {false, kVertical | kBottom, 0.f, 167.},
	    {false, kVertical | kBottom, 1.f, 0.},
	    {false, kVertical | kBottom, 0.5f, 83.},
	    {false, kVertical | kBottom, 0.3f, 116.},
	    {false, kVertical | kTop, 0.5f, 83.},
	    {false, kVertical | kTop, 0.3f, 50.},
	    // Horizontal over 115 px; kRight puts the maximum at the left.
	    {true, kHorizontal | kLeft, 0.f, 0.},
	    {true, kHorizontal | kLeft, 0.5f, 57.},
	    {true, kHorizontal | kLeft, 1.f, 115.},
	    {true, kHorizontal | kRight, 0.25f, 86.},
	};
	for (const auto& c : cases)
	{
		ControlFrame f;
		CSlider* slider = c.horizontal ? addHorizontalSlider(f, c.style) : addVerticalSlider(f, c.style);
		// The range is the view's length less the handle's length on the slider's axis.
		EXPECT_EQ(slider->getHandleRange(), c.horizontal ? 115. : 167.);
		const CRect handle = slider->calculateHandleRect(c.value);
		const CRect& view = slider->getViewSize();
		if (c.horizontal)
		{
			EXPECT_EQ(handle.left - view.left, c.offset) << "style " << c.style << " at " << c.value;
			EXPECT_EQ(handle.getWidth(), 20.);
		}
		else
		{
			EXPECT_EQ(handle.top - view.top, c.offset) << "style " << c.style << " at " << c.value;
			EXPECT_EQ(handle.getHeight(), 16.);
		}
	}
}

TEST(Slider, HandleIsDrawnWhereTheGeometrySays)
{
	ControlFrame f;
	auto* slider = addVerticalSlider(f);
	ControlFrame::show(slider, 0.5f);
	auto render = renderView(f.frame, 2.);
	// Top at 125 + 83; 16 high.
	EXPECT_EQ(render->getPointColor(CPoint(90, 208.5)), kWhiteCColor);
	// At scale 2 the half-pixel points sample single device rows: 208.5 and 223.5 fall inside the
	// handle (208..224), while 207.5 and 224.5 fall just outside it.
	EXPECT_EQ(render->getPointColor(CPoint(90, 223.5)), kWhiteCColor);
	EXPECT_NE(render->getPointColor(CPoint(90, 207.5)), kWhiteCColor);
	EXPECT_NE(render->getPointColor(CPoint(90, 224.5)), kWhiteCColor);
}

TEST(Slider, FreeClickPutsTheHandleCentreUnderTheMouse)
{
	ControlFrame f;
	auto* slider = addHorizontalSlider(f);
	// The handle's centre (less one pixel) travels from x 161 to 276.
	f.down(CPoint(161 + 46, 150));
	// 46 px along 115 px of travel is 0.4.
	EXPECT_FLOAT_EQ(slider->getValue(), 0.4f);
	// 92 / 115 = 0.8.
	f.move(CPoint(161 + 92, 150));
	EXPECT_FLOAT_EQ(slider->getValue(), 0.8f);
	// Past the right end the value clamps to 1.
	f.move(CPoint(400, 150));
	EXPECT_FLOAT_EQ(slider->getValue(), 1.f);
	f.up(CPoint(400, 150));
	// Every change between the press and the release logs its own value entry.
	EXPECT_EQ(f.listener.log, (Log{"begin 7", "value 7 0.4", "value 7 0.8", "value 7 1", "end 7"}));
}

TEST(Slider, FreeClickOnAVerticalSliderCountsFromTheBottom)
{
	ControlFrame f;
	auto* slider = addVerticalSlider(f);
	// The centre travels from 132 (125 + 16 / 2 - 1) down to 299; a quarter of the way down with
	// the maximum at the top gives 1 - 0.25 = 0.75.
	f.click(CPoint(90, 132 + 167 * 0.25));
	EXPECT_FLOAT_EQ(slider->getValue(), 0.75f);
	EXPECT_EQ(f.listener.log.front(), "begin 7");
	EXPECT_EQ(f.listener.log.back(), "end 7");
}

TEST(Slider, LibraryWheelReadsOnlyTheSlidersOwnAxis)
{
	struct Case
	{
		bool horizontal;
		int32_t style;
		double deltaX;
		double deltaY;
		bool taken;
		float value;
	};
	// Each notch moves 0.1 from 0.5. On a vertical slider a positive deltaY raises the value with
	// kBottom and lowers it with kTop; on a horizontal slider deltaX raises it with kLeft and
	// lowers it with kRight; a delta on the other axis is not taken.
	const Case cases[] = {
	    {false, kVertical | kBottom, 0., 1., true, 0.6f},
	    {false, kVertical | kBottom, 0., -1., true, 0.4f},
	    {false, kVertical | kTop, 0., 1., true, 0.4f},
	    {false, kVertical | kBottom, 1., 0., false, 0.5f},
	    {true, kHorizontal | kLeft, 1., 0., true, 0.4f},
	    {true, kHorizontal | kRight, 1., 0., true, 0.6f},
	    {true, kHorizontal | kLeft, 0., 1., false, 0.5f},
	};
	for (const auto& c : cases)
	{
		ControlFrame f;
		CSlider* slider = c.horizontal ? addHorizontalSlider(f, c.style) : addVerticalSlider(f, c.style);
		// The wheel increment is the 0.1 step per notch used in the expected values.
		slider->setWheelInc(0.1f);
		ControlFrame::show(slider, 0.5f);
		const CPoint centre = slider->getViewSize().getCenter();
		EXPECT_EQ(f.wheel(centre, c.deltaX, c.deltaY), c.taken);
		EXPECT_NEAR(slider->getValue(), c.value, 1e-6);
		// An event left alone opens no gesture.
		EXPECT_EQ(f.listener.log.empty(), !c.taken);
		f.advance(500);
	}
}

} // namespace
} // namespace VSTGUI::test
