// The control creators, through the bundle's editor description: every view
// of the editor is made as its class with its attributes applied, and a bad
// attribute value is logged and left out.
#include "ControlTestSupport.h"

#include "controller/MyControl.h"
#include "ui/lib/controls/cbuttons.h"
#include "ui/lib/controls/cknob.h"
#include "ui/lib/controls/cmoviebutton.h"
#include "ui/lib/controls/coptionmenu.h"
#include "ui/lib/controls/csplashscreen.h"
#include "ui/lib/controls/ctextedit.h"
#include "ui/lib/controls/cvumeter.h"
#include "ui/uidescription/uiviewswitchcontainer.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

namespace VSTGUI::test {
namespace {

// Reads the project's editor description as raw text. If the file cannot be opened the text stays
// empty, and the parsed() assertion then fails.
std::string editorDescription()
{
	std::ifstream in(std::string(HALLMERE_SOURCE_DIR) + "/resources/editor.uidesc", std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

// Radians per degree. The description gives knob angles in degrees, but the knobs report them in
// radians.
constexpr double kDegree = std::numbers::pi / 180.;

struct EditorFixture
{
	// The editor is built from the template named "view". views stays null when no root is made or
	// the root is not a container, which tests check before using it.
	EditorFixture() : description(editorDescription())
	{
		root = description.get()->createView("view", nullptr);
		views = root ? root->asViewContainer() : nullptr;
	}
	// forget releases the reference returned by createView. A test that hands root to a frame
	// takes its own extra reference first.
	~EditorFixture()
	{
		if (root)
			root->forget();
	}
	// A null or differently typed child throws, naming the index and the expected type. The test
	// then fails with that message instead of dereferencing null.
	template <typename T>
	T& child(uint32_t index) const
	{
		auto* view = dynamic_cast<T*>(views->getView(index));
		if (!view)
			throw std::logic_error("view " + std::to_string(index) + " is not a " + typeid(T).name());
		return *view;
	}
	// Log lines other than the pictures, which these tests do not supply.
	std::vector<std::string> problems() const
	{
		// The scratch folder holds no pictures, so lines mentioning "bitmap" are expected and
		// dropped.
		std::vector<std::string> lines;
		for (const auto& line : description.logLines())
			if (line.find("bitmap") == std::string::npos)
				lines.push_back(line);
		return lines;
	}

	ScratchDescription description;
	CView* root{nullptr};
	CViewContainer* views{nullptr};
};

TEST(ControlCreators, EveryViewOfTheEditorIsMadeAsItsClass)
{
	EditorFixture e;
	ASSERT_TRUE(e.description.parsed());
	ASSERT_NE(e.views, nullptr);
	EXPECT_EQ(e.problems(), std::vector<std::string>{});
	// The description has 54 top-level children.
	ASSERT_EQ(e.views->getNbViews(), 54u);

	std::map<std::string, int> counts;
	for (const auto& view : e.views->getChildren())
	{
		CView* v = view.get();
		// MyControl is tested before CSlider so that a custom slider is counted under its own name
		// even if it also converts to CSlider. The generic container test comes last for the same
		// reason. The expected counts add up to 54, so every child must match one branch.
		if (dynamic_cast<MyControl*>(v))
			++counts["CustomHSlider"];
		else if (dynamic_cast<CSlider*>(v))
			++counts["CSlider"];
		else if (dynamic_cast<CVuMeter*>(v))
			++counts["CVuMeter"];
		else if (dynamic_cast<UIViewSwitchContainer*>(v))
			++counts["UIViewSwitchContainer"];
		else if (dynamic_cast<COnOffButton*>(v))
			++counts["COnOffButton"];
		else if (dynamic_cast<CKickButton*>(v))
			++counts["CKickButton"];
		else if (dynamic_cast<CMovieButton*>(v))
			++counts["CMovieButton"];
		else if (dynamic_cast<CAnimKnob*>(v))
			++counts["CAnimKnob"];
		else if (dynamic_cast<CTextEdit*>(v))
			++counts["CTextEdit"];
		else if (dynamic_cast<COptionMenu*>(v))
			++counts["COptionMenu"];
		else if (dynamic_cast<CAnimationSplashScreen*>(v))
			++counts["CAnimationSplashScreen"];
		else if (v->asViewContainer())
			++counts["CViewContainer"];
	}
	const std::map<std::string, int> expected{
	    {"CVuMeter", 8},      {"UIViewSwitchContainer", 3}, {"COnOffButton", 8},       {"CKickButton", 6},
	    {"CMovieButton", 1},  {"CAnimKnob", 8},             {"CTextEdit", 13},         {"CSlider", 2},
	    {"CustomHSlider", 2}, {"COptionMenu", 1},           {"CViewContainer", 1},     {"CAnimationSplashScreen", 1}};
	EXPECT_EQ(counts, expected);
}

TEST(ControlCreators, KnobsTakeAnglesInDegreesAndTheirStrips)
{
	EditorFixture e;
	auto* ring = &e.child<CAnimKnob>(12);
	EXPECT_EQ(ring->getViewSize(), CRect(382, 226, 442, 286));
	EXPECT_EQ(ring->getTag(), 6);
	// The angles are written as 120 and 300 degrees and read back in radians, hence the conversion
	// and tolerance.
	EXPECT_NEAR(ring->getStartAngle(), 120. * kDegree, 1e-6);
	EXPECT_NEAR(ring->getRangeAngle(), 300. * kDegree, 1e-6);
	// 136 frames of 60 pixels each make up this knob's strip.
	EXPECT_EQ(ring->getNumSubPixmaps(), 136);
	EXPECT_EQ(ring->getHeightOfOneImage(), 60.);
	EXPECT_FLOAT_EQ(ring->getWheelInc(), 0.03f);
	EXPECT_FLOAT_EQ(ring->getKnobRange(), 200.f);
	EXPECT_FALSE(ring->getInverseBitmap());
	EXPECT_TRUE(ring->wantsFocus());
	// Child 18 is a knob that does not take focus, unlike child 12.
	EXPECT_FALSE(e.child<CAnimKnob>(18).wantsFocus());

	// Child 42 is a container of six views. Its mode knob is the last of them and its kick button,
	// at index 1, has no background.
	auto* freezeBlock = e.views->getView(42)->asViewContainer();
	ASSERT_NE(freezeBlock, nullptr);
	EXPECT_EQ(freezeBlock->getViewSize(), CRect(387, 381, 517, 421));
	EXPECT_TRUE(freezeBlock->getMouseEnabled());
	ASSERT_EQ(freezeBlock->getNbViews(), 6u);
	auto* modeKnob = dynamic_cast<CAnimKnob*>(freezeBlock->getView(5));
	ASSERT_NE(modeKnob, nullptr);
	EXPECT_EQ(modeKnob->getTag(), 25);
	EXPECT_NEAR(modeKnob->getStartAngle(), 180. * kDegree, 1e-6);
	EXPECT_NEAR(modeKnob->getRangeAngle(), 270. * kDegree, 1e-6);
	EXPECT_EQ(modeKnob->getNumSubPixmaps(), 4);
	EXPECT_FLOAT_EQ(modeKnob->getWheelInc(), 0.32f);
	auto* offQuarter = dynamic_cast<CKickButton*>(freezeBlock->getView(1));
	ASSERT_NE(offQuarter, nullptr);
	EXPECT_EQ(offQuarter->getTag(), 35);
	EXPECT_EQ(offQuarter->getBackground(), nullptr);
}

TEST(ControlCreators, SlidersTakeTheirOrientation)
{
	EditorFixture e;
	auto* decay = &e.child<CSlider>(28);
	EXPECT_EQ(decay->getStyle(), kVertical | kBottom);
	EXPECT_EQ(decay->getTag(), 4);
	EXPECT_EQ(decay->getViewSize(), CRect(72, 125, 112, 308));
	EXPECT_EQ(decay->getDrawStyle(), 0);
	EXPECT_EQ(decay->getBackColor(), kBlackCColor);
	// Child 35 differs from the decay slider only in a transparent back colour.
	EXPECT_EQ(e.child<CSlider>(35).getBackColor(), kTransparentCColor);

	for (uint32_t index : {43u, 45u})
	{
		// Both custom sliders, at 43 and 45, share style 5 and take no focus.
		auto* slider = &e.child<MyControl>(index);
		EXPECT_EQ(slider->getStyle(), 5);
		EXPECT_FALSE(slider->isInverseStyle());
		EXPECT_FALSE(slider->wantsFocus());
	}
	EXPECT_EQ(e.child<MyControl>(45).getTag(), 13);
	EXPECT_FLOAT_EQ(e.child<MyControl>(45).getWheelInc(), 0.01f);
}

TEST(ControlCreators, TextFieldsAndMenusTakeTheirLook)
{
	EditorFixture e;
	auto* light = &e.child<CTextEdit>(19);
	EXPECT_EQ(light->getTag(), 7);
	EXPECT_TRUE(light->getStyle() & kDoubleClickStyle);
	EXPECT_FALSE(light->getStyle() & kRoundRectStyle);
	EXPECT_TRUE(light->getTransparency());
	EXPECT_EQ(light->getFontColor(), CColor(0x27, 0x27, 0x27, 255));
	EXPECT_EQ(light->getBackColor(), CColor(0xd6, 0xd6, 0xd6, 255));
	EXPECT_EQ(light->getHoriAlign(), kCenterText);
	EXPECT_EQ(light->getFont()->getSize(), 12.);
	EXPECT_EQ(light->getFrameWidth(), 0.);
	EXPECT_EQ(light->getPrecision(), 2);

	auto* dryWet = &e.child<CTextEdit>(29);
	EXPECT_EQ(dryWet->getFontColor(), kWhiteCColor);
	EXPECT_EQ(dryWet->getRoundRectRadius(), 0.);
	EXPECT_EQ(dryWet->getShadowTextOffset(), CPoint(0, 0));

	auto* presets = &e.child<COptionMenu>(46);
	EXPECT_EQ(presets->getTag(), 31);
	// Both bits are masked out together, so the check requires the popup and check styles at once.
	EXPECT_EQ(presets->getStyle() & (kPopupStyle | kCheckStyle), kPopupStyle | kCheckStyle);
	EXPECT_FALSE(presets->getTransparency());
	EXPECT_EQ(presets->getFrameWidth(), 1.);
}

TEST(ControlCreators, ButtonsMetersAndTheAboutButton)
{
	EditorFixture e;
	auto* meter = &e.child<CVuMeter>(1);
	EXPECT_EQ(meter->getTag(), 46);
	EXPECT_EQ(meter->getNbLed(), 446);
	EXPECT_EQ(meter->getStyle(), kVertical);
	EXPECT_FLOAT_EQ(meter->getDecreaseStepValue(), 1.f);
	EXPECT_EQ(e.child<CVuMeter>(0).getTag(), 50);

	// Both on/off buttons carry tag 0.
	EXPECT_EQ(e.child<COnOffButton>(9).getTag(), 0);
	EXPECT_EQ(e.child<COnOffButton>(10).getTag(), 0);
	EXPECT_EQ(e.child<CKickButton>(31).getHeightOfOneImage(), 20.);
	EXPECT_EQ(e.child<CKickButton>(31).getTag(), 41);
	EXPECT_EQ(e.child<CMovieButton>(50).getHeightOfOneImage(), 20.);
	EXPECT_FLOAT_EQ(e.child<CMovieButton>(50).getWheelInc(), 0.05f);

	auto* about = &e.child<CAnimationSplashScreen>(49);
	EXPECT_EQ(about->getTag(), -1);
	// The splash area covers the whole editor, 564 by 475.
	EXPECT_EQ(about->getSplashRect(), CRect(0, 0, 564, 475));
	EXPECT_EQ(about->getAnimationTime(), 500u);
	EXPECT_EQ(about->getAnimationIndex(), 0u);
	EXPECT_FLOAT_EQ(about->getDefaultValue(), 0.5f);
	EXPECT_EQ(about->getTooltipText(), "");
}

TEST(ControlCreators, SwitchContainersShowTheirTemplatesOnceAttached)
{
	EditorFixture e;
	struct Case
	{
		uint32_t index;
		int32_t tag;
		std::vector<std::string> names;
		uint32_t switchControl;
	};
	// Each case gives the container's index, the switch control's tag, its template names, and the
	// index of the view expected as the switch control.
	const Case cases[] = {{8, 0, {"copyToA", "copyToB"}, 9},
	                      {37, 23, {"flutter_time", "flutter_tempo"}, 38},
	                      {39, 18, {"pre_time", "pre_tempo"}, 40}};
	// The frame matches the editor's 564 by 475 size.
	ControlFrame f(CRect(0, 0, 564, 475));
	e.root->remember(); // the frame's reference; the fixture keeps its own
	f.frame->addView(e.root);
	for (const auto& c : cases)
	{
		// Once the root is attached, each container has made its current template, hence the
		// single child checked below.
		auto* container = &e.child<UIViewSwitchContainer>(c.index);
		auto* controller = dynamic_cast<UIDescriptionViewSwitchController*>(container->getController());
		ASSERT_NE(controller, nullptr);
		EXPECT_EQ(controller->getTemplateNames(), c.names);
		EXPECT_EQ(controller->getSwitchControlTag(), c.tag);
		EXPECT_EQ(controller->getSwitchControl(), e.views->getView(c.switchControl));
		EXPECT_EQ(container->getAnimationTime(), 120u);
		EXPECT_EQ(container->getNbViews(), 1u);
	}
	// Set A shows the button that copies A to B.
	auto* copyTemplate = e.child<UIViewSwitchContainer>(8).getView(0)->asViewContainer();
	ASSERT_NE(copyTemplate, nullptr);
	ASSERT_EQ(copyTemplate->getNbViews(), 1u);
	EXPECT_EQ(copyTemplate->getView(0)->getTooltipText(), "Copy A to B, and go to B");
	EXPECT_EQ(e.problems(), std::vector<std::string>{});
	// Detaching releases the frame's reference while the fixture's own is still held, so the
	// fixture's forget stays balanced.
	f.frame->removeView(e.root);
}

TEST(ControlCreators, BadValuesAreLoggedAndLeftOut)
{
	struct Case
	{
		const char* view;
		const char* log;
	};
	// Each view sets one bad attribute, and log is a text that must appear in exactly one log
	// line. The first view also carries a bad orientation, but only the num-led line is counted.
	const Case cases[] = {
	    {R"("CVuMeter": {"attributes": {"class": "CVuMeter", "num-led": "-3", "orientation": "diagonal"}})",
	     "num-led"},
	    {R"("CVuMeter": {"attributes": {"class": "CVuMeter", "orientation": "diagonal"}})", "orientation"},
	    {R"("CSlider": {"attributes": {"class": "CSlider", "mode": "fast"}})", "slider mode"},
	    {R"("CTextEdit": {"attributes": {"class": "CTextEdit", "text-alignment": "middle"}})", "text-alignment"},
	    {R"("CTextEdit": {"attributes": {"class": "CTextEdit", "value-precision": "99"}})", "value-precision"},
	    {R"("CAnimKnob": {"attributes": {"class": "CAnimKnob", "angle-start": "1e300"}})", "angle-start"},
	    {R"("CKickButton": {"attributes": {"class": "CKickButton", "height-of-one-image": "-20"}})",
	     "height-of-one-image"},
	    {R"("UIViewSwitchContainer": {"attributes": {"class": "UIViewSwitchContainer", "animation-style": "spin"}})",
	     "animation-style"},
	    {R"("CAnimationSplashScreen": {"attributes": {"class": "CAnimationSplashScreen", "animation-time": "-1"}})",
	     "animation-time"},
	};
	for (const auto& c : cases)
	{
		// Each bad view is placed as the only child of a 100 by 50 container template named "t".
		const std::string json = std::string(R"({"vstgui-ui-description": {"version": "1", "templates": {"t":
			{"attributes": {"class": "CViewContainer", "size": "100, 50"}, "children": {)") +
		                         c.view + "}}}}}";
		ScratchDescription description(json);
		ASSERT_TRUE(description.parsed()) << c.view;
		// Passing false adopts createView's reference without adding one, so root's destruction
		// frees the view.
		SharedPointer<CView> root(description.get()->createView("t", nullptr), false);
		ASSERT_NE(root, nullptr);
		// The view is still made, without that value.
		EXPECT_EQ(root->asViewContainer()->getNbViews(), 1u) << c.view;
		// Exactly one log line names the bad attribute.
		EXPECT_EQ(description.logCount(c.log), 1u) << c.view;
	}
}

} // namespace
} // namespace VSTGUI::test
