// The buttons through the frame's event path: what they report and when, and
// which frame of their bitmap they show.
#include "ControlTestSupport.h"

#include "ui/lib/controls/cbuttons.h"
#include "ui/lib/controls/cmoviebutton.h"

#include <gtest/gtest.h>

namespace VSTGUI::test {
namespace {

using Log = std::vector<std::string>;

// CRect takes left, top, right and bottom, so the button is 20 by 20 and kInside is its centre.
// kOutside lies well clear of it.
const CRect kButtonRect(10, 10, 30, 30);
const CPoint kInside(20, 20);
const CPoint kOutside(100, 100);

TEST(KickButton, ReleaseInsideSendsMaximumThenMinimumInOneGesture)
{
	ControlFrame f;
	auto* button = f.add(new CKickButton(kButtonRect, nullptr, -1, 20., nullptr));

	f.down(kInside);
	// The press only shows the pressed frame: nothing reaches the processor.
	EXPECT_EQ(f.listener.log, (Log{"begin 7"}));
	// The value is already 1 while pressed, yet no valueChanged has been logged.
	EXPECT_EQ(button->getValue(), 1.f);

	f.up(kInside);
	// Releasing inside sends the maximum and then the minimum between one begin and end. The
	// editor sees a single begin and end pair for the gesture.
	EXPECT_EQ(f.listener.log, (Log{"begin 7", "value 7 1", "value 7 0", "end 7"}));
	EXPECT_EQ(button->getValue(), 0.f);
	EXPECT_EQ(f.editor.log, (Log{"editor begin 7", "editor end 7"}));
}

TEST(KickButton, ReleaseOutsideSendsOnlyTheMinimum)
{
	ControlFrame f;
	f.add(new CKickButton(kButtonRect, nullptr, -1, 20., nullptr));

	f.down(kInside);
	// The drag leaves the button before release, so the maximum is never sent.
	f.move(kOutside);
	f.up(kOutside);
	EXPECT_EQ(f.listener.log, (Log{"begin 7", "value 7 0", "end 7"}));
}

TEST(KickButton, DraggingBackInsideSendsTheMaximumAgain)
{
	ControlFrame f;
	f.add(new CKickButton(kButtonRect, nullptr, -1, 20., nullptr));

	f.down(kInside);
	f.move(kOutside);
	// Coming back inside restores the press, so the release behaves as in the first test.
	f.move(kInside);
	f.up(kInside);
	EXPECT_EQ(f.listener.log, (Log{"begin 7", "value 7 1", "value 7 0", "end 7"}));
}

TEST(OnOffButton, ToggleOnReleaseInsideOnly)
{
	ControlFrame f;
	auto* button = f.add(new COnOffButton(kButtonRect));

	f.down(kInside);
	EXPECT_EQ(f.listener.log, (Log{"begin 7"}));
	f.up(kInside);
	EXPECT_EQ(f.listener.log, (Log{"begin 7", "value 7 1", "end 7"}));
	EXPECT_EQ(button->getValue(), 1.f);

	f.listener.log.clear();
	f.down(kInside);
	f.move(kOutside);
	f.up(kOutside);
	// A press dragged out and released outside logs the edit but no value, and the button stays
	// on.
	EXPECT_EQ(f.listener.log, (Log{"begin 7", "end 7"}));
	EXPECT_EQ(button->getValue(), 1.f);

	f.listener.log.clear();
	// A full click inside toggles from 1 back to 0.
	f.click(kInside);
	EXPECT_EQ(f.listener.log, (Log{"begin 7", "value 7 0", "end 7"}));
}

TEST(OnOffButton, RightButtonDoesNothing)
{
	ControlFrame f;
	auto* button = f.add(new COnOffButton(kButtonRect));
	// A right click starts no edit at all and leaves the value at 0.
	f.click(kInside, MouseButton::Right);
	EXPECT_TRUE(f.listener.log.empty());
	EXPECT_EQ(button->getValue(), 0.f);
}

TEST(MovieButton, TogglesOnThePressAndEndsTheEditOnRelease)
{
	ControlFrame f;
	auto* button = f.add(new CMovieButton(kButtonRect, nullptr, -1, 20., nullptr));

	f.down(kInside);
	// Unlike the kick and on/off buttons, the movie button sends its new value on the press
	// itself.
	EXPECT_EQ(f.listener.log, (Log{"begin 7", "value 7 1"}));
	EXPECT_EQ(button->getValue(), 1.f);
	f.up(kInside);
	EXPECT_EQ(f.listener.log, (Log{"begin 7", "value 7 1", "end 7"}));

	f.listener.log.clear();
	f.down(kInside);
	// Dragging out undoes the toggle, back in redoes it.
	f.move(kOutside);
	f.move(kInside);
	f.up(kInside);
	// Starting from 1: the press toggles to 0, dragging out restores 1, and coming back in gives 0
	// again. The release sends no further value, only the end.
	EXPECT_EQ(f.listener.log, (Log{"begin 7", "value 7 0", "value 7 1", "value 7 0", "end 7"}));
	EXPECT_EQ(button->getValue(), 0.f);
}

// Frame 1 only at the maximum exactly (a kick button: while pressed).
struct FrameCase
{
	// kind selects the button class, value is set before rendering, and frame is the strip index
	// whose colour must show.
	const char* kind;
	float value;
	int frame;
};

class ButtonFrame : public testing::TestWithParam<FrameCase>
{
};

TEST_P(ButtonFrame, ShowsFrameOneOnlyAtTheMaximum)
{
	const auto& c = GetParam();
	// A two-frame strip of 20 by 20 frames, red for frame 0 and green for frame 1. stripColor maps
	// the expected frame to its colour.
	const std::vector<CColor> colors{kRedCColor, kGreenCColor};
	auto strip = makeStrip(20, 20, 2, colors);
	ControlFrame f(CRect(0, 0, 40, 40));
	CControl* button = nullptr;
	const std::string kind = c.kind;
	if (kind == "onoff")
		button = f.add(new COnOffButton(kButtonRect, nullptr, -1, strip));
	else if (kind == "movie")
		button = f.add(new CMovieButton(kButtonRect, nullptr, -1, 20., strip));
	else
		button = f.add(new CKickButton(kButtonRect, nullptr, -1, 20., strip));
	ControlFrame::show(button, c.value);

	// The same frame must show when rendered at scale factors 1 and 2.
	for (double scale : {1., 2.})
	{
		auto render = renderView(f.frame, scale);
		EXPECT_EQ(render->getPointColor(kInside), stripColor(colors, c.frame))
		    << c.kind << " at " << c.value << ", scale " << scale;
	}
}

// The 0.999 case checks that a value just below the maximum still shows frame 0.
INSTANTIATE_TEST_SUITE_P(Buttons, ButtonFrame,
                         testing::Values(FrameCase{"onoff", 0.f, 0}, FrameCase{"onoff", 0.999f, 0},
                                         FrameCase{"onoff", 1.f, 1}, FrameCase{"movie", 0.5f, 0},
                                         FrameCase{"movie", 1.f, 1}, FrameCase{"kick", 0.f, 0},
                                         FrameCase{"kick", 1.f, 1}));

TEST(KickButton, ShowsThePressedFrameWhileHeld)
{
	const std::vector<CColor> colors{kRedCColor, kGreenCColor};
	ControlFrame f(CRect(0, 0, 40, 40));
	f.add(new CKickButton(kButtonRect, nullptr, -1, 20., makeStrip(20, 20, 2, colors)));
	f.down(kInside);
	// While held, the kick button's value is the maximum, so green (frame 1) shows. After release
	// it returns to red.
	EXPECT_EQ(renderView(f.frame)->getPointColor(kInside), kGreenCColor);
	f.up(kInside);
	EXPECT_EQ(renderView(f.frame)->getPointColor(kInside), kRedCColor);
}

} // namespace
} // namespace VSTGUI::test
