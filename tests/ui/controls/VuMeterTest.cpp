// The VU meter draws only its lit part, from round(leds x (1 - v)) / leds of
// its height down, so the slow meter behind it shows through above.
#include "ControlTestSupport.h"

#include "ui/lib/controls/cvumeter.h"

#include <gtest/gtest.h>

namespace VSTGUI::test {
namespace {

// The two meter colours and the background differ so that one sampled pixel tells whether the slow
// meter, the fast meter or neither is lit there.
const CColor kSlowColor(120, 200, 255, 255);
const CColor kFastColor(0, 60, 200, 255);
const CColor kBehind(10, 10, 10, 255);

CVuMeter* addMeter(ControlFrame& f, CColor color, float value, float decrease = 1.f)
{
	// The meter is 445 units tall and sits 30 units down in the frame, with 446 LEDs over one
	// strip frame. The offset of 30 is why the expected boundaries in the second test are shifted
	// by 30.
	auto* meter = f.add(new CVuMeter(CRect(0, 30, 16, 475), makeStrip(16, 445, 1, {color}), nullptr, 446, kVertical));
	// A step of 1 lets the shown value drop over the whole range in one redraw. The last test uses
	// 0.25 to watch the fall over four redraws.
	meter->setDecreaseStepValue(decrease);
	ControlFrame::show(meter, value);
	return meter;
}

TEST(VuMeter, LitPartStartsAtTheRoundedLedOfTheValue)
{
	const struct
	{
		float value;
		int unlitLeds;
	} cases[] = {{0.f, 446}, {1.f, 0}, {0.5f, 223}, {0.75f, 112}, {0.001f, 446}, {0.999f, 0}, {0.0012f, 445}};
	CVuMeter meter(CRect(0, 0, 16, 445), makeStrip(16, 445, 1, {kFastColor}), nullptr, 446, kVertical);
	for (const auto& c : cases)
	{
		// The LED ratio is formed in float and then scaled by the 445-unit height. For example,
		// 112 / 446 x 445 is about 111.75.
		const CCoord expected = static_cast<CCoord>(static_cast<float>(c.unlitLeds) / 446.f) * 445.;
		EXPECT_DOUBLE_EQ(meter.litOffsetFor(c.value), expected) << c.value;
	}
}

TEST(VuMeter, TheSlowMeterShowsThroughAboveTheFastOne)
{
	ControlFrame f(CRect(0, 0, 40, 475));
	f.frame->setBackgroundColor(kBehind);
	// The slow meter is added first, so it lies beneath the fast one. Its lit part from 0.8 starts
	// higher than the fast meter's from 0.5.
	addMeter(f, kSlowColor, 0.8f);
	addMeter(f, kFastColor, 0.5f);
	// Both the 1x and 2x backing scales must give the same boundaries in view coordinates.
	for (double scale : {1., 2.})
	{
		auto render = renderView(f.frame, scale);
		// Slow lit part from 30 + 89/446 x 445 (about 118.8), fast from 252.5.
		EXPECT_EQ(render->getPointColor(CPoint(8, 100)), kBehind) << scale;
		EXPECT_EQ(render->getPointColor(CPoint(8, 130)), kSlowColor) << scale;
		EXPECT_EQ(render->getPointColor(CPoint(8, 250)), kSlowColor) << scale;
		// Row 260 is below the fast boundary at 252.5, so the fast colour covers the slow one
		// there.
		EXPECT_EQ(render->getPointColor(CPoint(8, 260)), kFastColor) << scale;
		EXPECT_EQ(render->getPointColor(CPoint(8, 470)), kFastColor) << scale;
	}
}

TEST(VuMeter, WithASmallerStepTheShownValueFallsPerRedraw)
{
	ControlFrame f(CRect(0, 0, 40, 475));
	auto* meter = addMeter(f, kFastColor, 1.f, 0.25f);
	// A first render settles the shown value at 1 before the drop is requested.
	renderView(f.frame);
	meter->setValue(0.f);
	// From 1 with a step of 0.25, each redraw lowers the shown value by one step until it reaches
	// the new value of 0.
	const float shown[] = {0.75f, 0.5f, 0.25f, 0.f};
	for (float expected : shown)
	{
		// The meter stays dirty while the shown value still differs from the set value, so each
		// redraw schedules the next.
		EXPECT_TRUE(meter->isDirty());
		renderView(f.frame);
		EXPECT_FLOAT_EQ(meter->getOldValue(), expected);
	}
	EXPECT_FALSE(meter->isDirty());
	// A rise shows at once.
	meter->setValue(0.9f);
	renderView(f.frame);
	EXPECT_FLOAT_EQ(meter->getOldValue(), 0.9f);
}

} // namespace
} // namespace VSTGUI::test
