// The custom slider's wheel rule and gesture, and its view creator in the
// view factory.
#include "ControlTestSupport.h"

#include "controller/MyControl.h"
#include "ui/uidescription/uiattributes.h"
#include "ui/uidescription/uiviewfactory.h"

#include <gtest/gtest.h>

namespace VSTGUI::test {
namespace {

using Log = std::vector<std::string>;

// The Output Gain slider: 135 x 30 at 302, 40, horizontal, not reversed,
// wheel increment 0.01.
MyControl* addOutputGainSlider(ControlFrame& f, float value)
{
	// The rect is a placeholder, resized after the style is set, with the mouseable area widened
	// to match so events anywhere over the new rect reach it.
	auto* slider = f.add(new MyControl(CRect(0, 0, 70, 70)));
	slider->setStyle(kHorizontal | kLeft);
	slider->setViewSize(CRect(302, 40, 437, 70));
	slider->setMouseableArea(slider->getViewSize());
	slider->setWheelInc(0.01f);
	ControlFrame::show(slider, value);
	return slider;
}

// Inside the slider's rect, 302 to 437 by 40 to 70.
const CPoint kOverSlider(360, 55);

TEST(MyControl, WheelMovesByBothAxesAndTakesEveryEvent)
{
	struct Case
	{
		const char* what;
		float start;
		double deltaX;
		double deltaY;
		Modifiers modifiers;
		float value;
		bool reported;
	};
	// The deltas are summed before scaling: 1 and -1 cancel, Shift gives a tenth (0.001), and
	// steps past either bound leave the value alone, so nothing is reported.
	const Case cases[] = {
	    {"vertical step", 0.5f, 0., 1., {}, 0.51f, true},
	    {"vertical step down", 0.5f, 0., -1., {}, 0.49f, true},
	    {"vertical step with Shift", 0.5f, 0., 1., ModifierKey::Shift, 0.501f, true},
	    {"horizontal step", 0.5f, 1., 0., {}, 0.51f, true},
	    {"opposite axes cancel", 0.5f, 1., -1., {}, 0.5f, false},
	    {"no delta", 0.5f, 0., 0., {}, 0.5f, false},
	    {"above the maximum", 1.f, 0., 1., {}, 1.f, false},
	    {"below the minimum", 0.f, 0., -1., {}, 0.f, false},
	};
	for (const auto& c : cases)
	{
		ControlFrame f;
		auto* slider = addOutputGainSlider(f, c.start);
		// The wheel is taken even when the value does not move.
		EXPECT_TRUE(f.wheel(kOverSlider, c.deltaX, c.deltaY, c.modifiers)) << c.what;
		EXPECT_NEAR(slider->getValue(), c.value, 1e-6) << c.what;
		// Every event opens (or extends) the gesture; only a change is reported.
		EXPECT_EQ(f.listener.log.front(), "begin 7") << c.what;
		// values holds one entry per valueChanged, so its size counts the reports.
		ASSERT_EQ(f.listener.values.size(), c.reported ? 1u : 0u) << c.what;
		if (c.reported)
		{
			EXPECT_NEAR(f.listener.values.front(), c.value, 1e-6) << c.what;
		}
		// After 500 quiet milliseconds, the gesture closes with "end 7".
		f.advance(500);
		EXPECT_EQ(f.listener.log.back(), "end 7") << c.what;
	}
}

TEST(MyControl, ANotYetShownValueIsReportedByAnEmptyStep)
{
	ControlFrame f;
	auto* slider = addOutputGainSlider(f, 0.5f);
	// Set without being shown: the control is dirty.
	slider->setValue(0.7f);
	// A zero step moves nothing, yet it still reports the 0.7 that was set without being shown.
	f.wheel(kOverSlider, 0., 0.);
	EXPECT_EQ(f.listener.log, (Log{"begin 7", "value 7 0.7"}));
}

TEST(MyControl, TwoStepsFormOneGestureEndingHalfASecondAfterTheSecond)
{
	ControlFrame f;
	addOutputGainSlider(f, 0.5f);
	f.wheel(kOverSlider, 0., 1.);
	EXPECT_EQ(f.listener.log, (Log{"begin 7", "value 7 0.51"}));
	f.advance(300);
	f.wheel(kOverSlider, 0., 1.);
	// The second step at 300 ms restarts the wait, so nothing ends until 500 ms after it.
	f.advance(499);
	EXPECT_EQ(f.listener.log, (Log{"begin 7", "value 7 0.51", "value 7 0.52"}));
	f.advance(1);
	EXPECT_EQ(f.listener.log, (Log{"begin 7", "value 7 0.51", "value 7 0.52", "end 7"}));
	// The editor hears one begin and end for the two steps.
	EXPECT_EQ(f.editor.log, (Log{"editor begin 7", "editor end 7"}));
}

TEST(MyControl, InverseAndVerticalSlidersTurnTheDirection)
{
	struct Case
	{
		int32_t style;
		float value;
	};
	// One step of deltaY 1 from 0.5 with increment 0.1.
	const Case cases[] = {
	    {kHorizontal | kLeft, 0.6f},
	    {kHorizontal | kRight, 0.4f},
	    {kVertical | kBottom, 0.4f},
	    {kVertical | kTop, 0.6f},
	};
	// Left-anchored horizontal and top-anchored vertical styles step up, to 0.6; right-anchored
	// and bottom-anchored ones step down, to 0.4.
	for (const auto& c : cases)
	{
		ControlFrame f;
		auto* slider = f.add(new MyControl(CRect(10, 10, 80, 80)));
		slider->setStyle(c.style);
		slider->setWheelInc(0.1f);
		ControlFrame::show(slider, 0.5f);
		f.wheel(CPoint(40, 40), 0., 1.);
		EXPECT_NEAR(slider->getValue(), c.value, 1e-6) << "style " << c.style;
		// Closes each gesture before the next frame is made.
		f.advance(500);
	}
}

TEST(MyControlFactory, MakesAnUnconfiguredSliderWithTheLibraryDefaults)
{
	// The creator is found by the name the description uses, and it must be MyControlFactory.
	const IViewCreator* creator = UIViewFactory::getViewCreator("CustomHSlider");
	ASSERT_NE(creator, nullptr);
	EXPECT_NE(dynamic_cast<const MyControlFactory*>(creator), nullptr);
	EXPECT_STREQ(creator->getBaseViewName(), "CSlider");
	EXPECT_STREQ(creator->getDisplayName(), "CustomHSlider");

	UIAttributes none;
	// The false adopts the reference that create returns, without adding another.
	SharedPointer<CView> view(creator->create(none, nullptr), false);
	auto* slider = dynamic_cast<MyControl*>(view.get());
	ASSERT_NE(slider, nullptr);
	EXPECT_EQ(slider->getViewSize(), CRect(0, 0, 70, 70));
	// The default style is right-anchored horizontal, which the slider treats as inverse.
	EXPECT_EQ(slider->getStyle(), kHorizontal | kRight);
	EXPECT_TRUE(slider->isInverseStyle());
	EXPECT_EQ(slider->getTag(), -1);
	EXPECT_EQ(slider->getMin(), 0.f);
	EXPECT_EQ(slider->getMax(), 1.f);
	EXPECT_EQ(slider->getListener(), nullptr);
	// Its own apply takes nothing and lets the factory go on.
	EXPECT_TRUE(creator->apply(slider, none, nullptr));
}

TEST(MyControlFactory, DescriptionBuildsItWithTheSlidersAttributes)
{
	// The tag name OutputGain maps to 13; the bitmap paths name the PNGs written to the scratch
	// folder just below.
	const std::string json = R"({"vstgui-ui-description": {"version": "1",
		"bitmaps": {"slider_flut": {"path": "slider_flut.png"}, "slider_flut_handle": {"path": "slider_flut_handle.png"}},
		"control-tags": {"OutputGain": "13"},
		"templates": {"view": {"attributes": {"class": "CViewContainer", "size": "564, 475"}, "children": {
			"CustomHSlider": {"attributes": {"class": "CustomHSlider", "origin": "302, 40", "size": "135, 30",
				"control-tag": "OutputGain", "bitmap": "slider_flut", "handle-bitmap": "slider_flut_handle",
				"orientation": "horizontal", "reverse-orientation": "false", "mode": "use global",
				"wheel-inc-value": "0.01", "handle-offset": "0, 0", "bitmap-offset": "0, 0", "draw-back": "false",
				"draw-frame": "false", "draw-value": "false", "frame-width": "1", "zoom-factor": "1",
				"transparent": "false", "wants-focus": "false", "opacity": "1",
				"tooltip": "Sets the amount of gain applied\nto the effect's output."}}}}}}})";
	// A 135 x 30 background and a 20 x 30 handle, one frame each.
	ScratchDescription description(json, {{"slider_flut.png", stripPNG(135, 30, 1, {kGreyCColor})},
	                                      {"slider_flut_handle.png", stripPNG(20, 30, 1, {kWhiteCColor})}});
	ASSERT_TRUE(description.parsed());
	SharedPointer<CView> root(description.get()->createView("view", nullptr), false);
	ASSERT_NE(root, nullptr);
	ASSERT_EQ(root->asViewContainer()->getNbViews(), 1u);
	auto* slider = dynamic_cast<MyControl*>(root->asViewContainer()->getView(0));
	ASSERT_NE(slider, nullptr);
	// An empty log means every attribute and picture was found.
	EXPECT_TRUE(description.logLines().empty()) << description.logLines().front();
	EXPECT_EQ(slider->getViewSize(), CRect(302, 40, 437, 70));
	// The raw style value that the orientation attributes give.
	EXPECT_EQ(slider->getStyle(), 5);
	EXPECT_EQ(slider->getTag(), 13);
	EXPECT_FLOAT_EQ(slider->getWheelInc(), 0.01f);
	// 115 is the view width less the handle width, 135 - 20.
	EXPECT_EQ(slider->getHandleRange(), 115.);
	// "use global" resolves to free click as the effective mode.
	EXPECT_EQ(slider->getEffectiveSliderMode(), CSliderMode::FreeClick);
	EXPECT_EQ(slider->getTooltipText(), "Sets the amount of gain applied\nto the effect's output.");
}

} // namespace
} // namespace VSTGUI::test
