// Knobs: the frame of the strip for a value, circular and linear dragging,
// and wheel steps with their gesture.
#include "ControlTestSupport.h"

#include "ui/lib/controls/cknob.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace VSTGUI::test {
namespace {

using Log = std::vector<std::string>;

// A float pi, for the knob's float angle setters.
constexpr float kPi = std::numbers::pi_v<float>;
// The centre (130, 130) is the one atAngle places its points around.
const CRect kKnobRect(100, 100, 160, 160);

// A ring knob as the editor has them: 120 degrees start, 300 degrees range.
CAnimKnob* addRingKnob(ControlFrame& f, CBitmap* strip = nullptr)
{
	// Without a strip, nothing is drawn, but the value and drag logic still works.
	auto* knob = f.add(new CAnimKnob(kKnobRect, nullptr, -1, strip));
	knob->setStartAngle(120.f / 180.f * kPi);
	knob->setRangeAngle(300.f / 180.f * kPi);
	return knob;
}

// A point on the knob at `degrees` clockwise from 3 o'clock, in the frame.
CPoint atAngle(double degrees, double radius = 20.)
{
	// Screen y grows downward, so positive angles turn clockwise: 90 degrees is below the centre,
	// and radius 20 stays inside the 60-unit knob.
	const double a = degrees * std::numbers::pi / 180.;
	return {130. + radius * std::cos(a), 130. + radius * std::sin(a)};
}

struct FrameOffsetCase
{
	int frames;
	double frameHeight;
	float value;
	bool inverse;
	// The expected frame index; the offset checked is frame * frameHeight.
	int frame;
};

TEST(AnimKnob, FrameIsTheFloorOfValueTimesLastFrameInFloat)
{
	// With 136 frames, 0.5 * 135 = 67.5 floors to 67 and 0.9999 * 135 = 134.99 to 134; with 4
	// frames, 0.3333 * 3 = 0.9999 floors to 0, and the inverse cases count from the last frame.
	const FrameOffsetCase cases[] = {
	    {136, 60., 0.f, false, 0},
	    {136, 60., 1.f, false, 135},
	    {136, 60., 0.5f, false, 67},
	    {136, 60., 0.9999f, false, 134},
	    // The freeze-mode knobs: the normalised third of the mode parameter
	    // (a float just above 1/3) shows mode 1.
	    {4, 40., 1.f / 3.f, false, 1},
	    {4, 20., 1.f / 3.f, false, 1},
	    {4, 40., 2.f / 3.f, false, 2},
	    {4, 40., 0.3333f, false, 0},
	    {4, 40., 1.f, false, 3},
	    {4, 40., 0.f, true, 3},
	    {4, 40., 1.f, true, 0},
	};
	for (const auto& c : cases)
	{
		// This constructor takes the frame count and height without a bitmap, so frameOffsetFor
		// does only arithmetic; frame heights 20 and 40 show the offset scales with the height.
		CAnimKnob knob(CRect(0, 0, 40, c.frameHeight), nullptr, -1, c.frames, c.frameHeight, nullptr);
		knob.setInverseBitmap(c.inverse);
		EXPECT_EQ(knob.frameOffsetFor(c.value), c.frame * c.frameHeight)
		    << c.frames << " frames at " << c.value << (c.inverse ? " inverse" : "");
	}
}

TEST(AnimKnob, DrawsTheFrameForItsValueAtBothScales)
{
	const std::vector<CColor> colors{kRedCColor, kGreenCColor, kBlueCColor, kYellowCColor};
	ControlFrame f;
	auto* knob = f.add(new CAnimKnob(CRect(10, 10, 30, 30), nullptr, -1, makeStrip(20, 20, 4, colors)));
	// The strip holds four frames, one for each colour.
	EXPECT_EQ(knob->getNumSubPixmaps(), 4);
	// 1/3 picks frame 1, green; the scale-2 render uses the strip's twin and must still show green
	// at the centre.
	ControlFrame::show(knob, 1.f / 3.f);
	EXPECT_EQ(renderView(f.frame, 1.)->getPointColor(CPoint(20, 20)), kGreenCColor);
	EXPECT_EQ(renderView(f.frame, 2.)->getPointColor(CPoint(20, 20)), kGreenCColor);
}

TEST(KnobBase, ValueFromPointFollowsTheAngleFromTheStart)
{
	ControlFrame f;
	auto* knob = addRingKnob(f);
	const struct
	{
		double degrees;
		float value;
	} cases[] = {{120., 0.f}, {195., 0.25f}, {270., 0.5f}, {345., 0.75f}, {60., 1.f}, {95., 0.f}, {100., 0.f}, {85., 1.f}, {80., 1.f}};
	for (const auto& c : cases)
	{
		CPoint local = atAngle(c.degrees);
		// valueFromPoint wants coordinates local to the knob, so the knob's top-left is taken off.
		local.offset(-kKnobRect.left, -kKnobRect.top);
		EXPECT_NEAR(knob->valueFromPoint(local), c.value, 1e-5) << c.degrees << " degrees";
	}
}

TEST(KnobBase, CircularDragFollowsTheAngleButThePressMovesNothing)
{
	ControlFrame f;
	auto* knob = addRingKnob(f);
	ControlFrame::show(knob, 0.2f);

	f.down(atAngle(195.));
	EXPECT_EQ(f.listener.log, (Log{"begin 7"}));
	EXPECT_FLOAT_EQ(knob->getValue(), 0.2f);
	f.move(atAngle(270.));
	EXPECT_NEAR(knob->getValue(), 0.5f, 1e-5);
	f.move(atAngle(345.));
	EXPECT_NEAR(knob->getValue(), 0.75f, 1e-5);
	f.up(atAngle(345.));
	// Four entries: begin, one value for each of the two moves, then end; the press itself reports
	// no value.
	ASSERT_EQ(f.listener.log.size(), 4u);
	EXPECT_EQ(f.listener.log.back(), "end 7");
}

TEST(KnobBase, CircularDragAcrossTheGapSticksToTheEnd)
{
	ControlFrame f;
	auto* knob = addRingKnob(f);
	f.down(atAngle(345.));
	// 50 degrees is 290 past the 120 start, so 290 / 300 = 29/30.
	f.move(atAngle(50.));
	EXPECT_NEAR(knob->getValue(), 29.f / 30.f, 1e-5);
	// Over the gap to just past the start: the maximum, not the minimum.
	f.move(atAngle(130.));
	EXPECT_FLOAT_EQ(knob->getValue(), 1.f);
	f.up(atAngle(130.));
}

TEST(KnobBase, LinearModeMovesByPixelsOverTheKnobRange)
{
	struct Case
	{
		int32_t editorMode;
		Modifiers modifiers;
		double up;
		float value;
	};
	// Here 20 units up adds 0.1, so the whole range takes 200 units; with Shift, 30 units add 0.1,
	// i.e. 300 units.
	const Case cases[] = {
	    {kLinearMode, {}, 20., 0.6f},
	    {kLinearMode, {}, -40., 0.3f},
	    // Shift makes the drag 1.5 times finer.
	    {kLinearMode, ModifierKey::Shift, 30., 0.6f},
	    // Alt picks linear over the editor's circular mode.
	    {kCircularMode, ModifierKey::Alt, 20., 0.6f},
	};
	for (const auto& c : cases)
	{
		ControlFrame f;
		// The knob asks the frame's editor for its mode, which RecordingEditor answers from
		// knobMode.
		f.editor.knobMode = c.editorMode;
		auto* knob = addRingKnob(f);
		ControlFrame::show(knob, 0.5f);
		f.down(CPoint(130, 130), MouseButton::Left, c.modifiers);
		f.move(CPoint(130, 130 - c.up));
		f.up(CPoint(130, 130 - c.up));
		EXPECT_NEAR(knob->getValue(), c.value, 1e-5) << "up " << c.up;
		EXPECT_EQ(f.listener.log.front(), "begin 7");
		EXPECT_EQ(f.listener.log.back(), "end 7");
	}
}

TEST(KnobBase, WheelAddsDeltaYTimesTheIncrementAndShiftMakesItFiner)
{
	struct Case
	{
		double deltaX;
		double deltaY;
		Modifiers modifiers;
		float value;
	};
	// 0.5 + 1 * 0.03 = 0.53 and 0.5 + 2 * 0.03 = 0.56; Shift makes the step a tenth, giving 0.503.
	const Case cases[] = {
	    {0., 1., {}, 0.53f},
	    {0., -1., {}, 0.47f},
	    {0., 2., {}, 0.56f},
	    {0., 1., ModifierKey::Shift, 0.503f},
	    // The horizontal axis moves no knob, but the event is still the knob's.
	    {1., 0., {}, 0.5f},
	};
	for (const auto& c : cases)
	{
		ControlFrame f;
		auto* knob = addRingKnob(f);
		knob->setWheelInc(0.03f);
		ControlFrame::show(knob, 0.5f);
		// Every case, including the horizontal one that changes nothing, must report the event as
		// taken.
		EXPECT_TRUE(f.wheel(CPoint(130, 130), c.deltaX, c.deltaY, c.modifiers));
		EXPECT_NEAR(knob->getValue(), c.value, 1e-6);
	}
}

TEST(KnobBase, WheelStepsFormOneGestureEndingHalfASecondAfterTheLast)
{
	ControlFrame f;
	auto* knob = addRingKnob(f);
	knob->setWheelInc(0.1f);
	ControlFrame::show(knob, 0.5f);

	f.wheel(CPoint(130, 130), 0., 1.);
	f.advance(300);
	f.wheel(CPoint(130, 130), 0., 1.);
	// The second step restarts the 500 ms wait, so after 300 + 499 ms the gesture is still open.
	f.advance(499);
	EXPECT_EQ(f.listener.log, (Log{"begin 7", "value 7 0.6", "value 7 0.7"}));
	f.advance(1);
	EXPECT_EQ(f.listener.log, (Log{"begin 7", "value 7 0.6", "value 7 0.7", "end 7"}));
	// The timer is gone once the gesture ends, and the editor hears one begin and end for both
	// steps.
	EXPECT_EQ(f.timers->runningTimers(), 0u);
	EXPECT_EQ(f.editor.log, (Log{"editor begin 7", "editor end 7"}));
}

TEST(KnobBase, APressEndsAWheelGestureFirst)
{
	ControlFrame f;
	f.editor.knobMode = kLinearMode;
	auto* knob = addRingKnob(f);
	ControlFrame::show(knob, 0.5f);
	f.wheel(CPoint(130, 130), 0., 1.);
	// The press first ends the open wheel gesture, then begins its own; in linear mode with no
	// move it reports no value.
	f.down(CPoint(130, 130));
	f.up(CPoint(130, 130));
	EXPECT_EQ(f.listener.log, (Log{"begin 7", "value 7 0.6", "end 7", "begin 7", "end 7"}));
	// The wheel's timer was stopped by the press, so no second "end 7" comes later.
	f.advance(1000);
	EXPECT_EQ(f.listener.log.size(), 5u);
}

} // namespace
} // namespace VSTGUI::test
