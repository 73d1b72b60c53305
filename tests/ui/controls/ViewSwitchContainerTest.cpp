// The view switch container: it follows the first control with its switch
// tag, shows template min(n - 1, int(n x v)) and crossfades over 120 ms.
#include "ControlTestSupport.h"

#include "ui/lib/controls/cbuttons.h"
#include "ui/uidescription/uiviewswitchcontainer.h"

#include <cmath>
#include <gtest/gtest.h>

namespace VSTGUI::test {
namespace {

// Index = floor(count x value) capped at count - 1, e.g. 0.34 x 3 = 1.02 -> 1 and 1.0 x 2 = 2 ->
// 1; negative values and NaN give 0, and a count of 0 gives -1.
TEST(ViewSwitchController, IndexIsTheIntegerPartOfCountTimesValueBelowTheCount)
{
	const struct
	{
		float value;
		size_t count;
		int32_t index;
	} cases[] = {{0.f, 2, 0},    {0.49f, 2, 0}, {0.5f, 2, 1},  {1.f, 2, 1},   {0.33f, 3, 0},
	             {0.34f, 3, 1},  {0.99f, 3, 2}, {1.f, 3, 2},   {-0.5f, 2, 0}, {std::nanf(""), 2, 0},
	             {1.5f, 2, 1},   {0.7f, 1, 0},  {0.5f, 0, -1}};
	// Each failure reports the value and the count.
	for (const auto& c : cases)
		EXPECT_EQ(UIDescriptionViewSwitchController::indexForValue(c.value, c.count), c.index)
		    << c.value << " of " << c.count;
}

// The window with an A/B pair of on/off buttons (tag "AB"), and between them
// the container switched by "AB" between "copyToA" and "copyToB".
const char* const kDescription = R"({"vstgui-ui-description": {"version": "1",
	"control-tags": {"AB": "0", "Paste": "45"},
	"templates": {
		"view": {"attributes": {"class": "CViewContainer", "size": "564, 475"}, "children": {
			"UIViewSwitchContainer": {"attributes": {"class": "UIViewSwitchContainer", "origin": "453, 5",
				"size": "20, 20", "template-names": "copyToA,copyToB", "template-switch-control": "AB",
				"animation-style": "fade", "animation-time": "120", "animation-timing-function": "linear",
				"background-color": "~ TransparentCColor", "transparent": "false"}},
			"COnOffButton": {"attributes": {"class": "COnOffButton", "origin": "428, 5", "size": "20, 20",
				"control-tag": "AB"}},
			"COnOffButton": {"attributes": {"class": "COnOffButton", "origin": "478, 5", "size": "20, 20",
				"control-tag": "AB"}}}},
		"copyToB": {"attributes": {"class": "CViewContainer", "size": "20, 20", "tooltip": "Copy to A, and use A"},
			"children": {"CKickButton": {"attributes": {"class": "CKickButton", "size": "20, 20", "control-tag": "Paste"}}}},
		"copyToA": {"attributes": {"class": "CViewContainer", "size": "20, 20", "tooltip": "Copy to B, and use B"},
			"children": {"CKickButton": {"attributes": {"class": "CKickButton", "size": "20, 20", "control-tag": "Paste"}}}}
	}}})";

// Builds the window from kDescription inside a 564 x 475 frame and keeps the switch container and
// both A/B buttons.
struct SwitchFixture
{
	// Members are built in declaration order, so the description exists before the frame and the
	// "view" template can be created from it.
	SwitchFixture() : description(kDescription), f(CRect(0, 0, 564, 475))
	{
		root = description.get()->createView("view", nullptr);
		f.frame->addView(root);
		auto* views = root->asViewContainer();
		// Children are picked by position (container, then A, then B), so the fixture depends on
		// that order in the created container.
		container = dynamic_cast<UIViewSwitchContainer*>(views->getView(0));
		buttonA = dynamic_cast<COnOffButton*>(views->getView(1));
		buttonB = dynamic_cast<COnOffButton*>(views->getView(2));
	}
	// The tooltip of the template shown on top.
	std::string shown() const
	{
		// During a fade the last child is the incoming template; with no child the tooltip reads
		// as an empty string.
		auto* top = container->getView(container->getNbViews() - 1);
		return top ? top->getTooltipText() : "";
	}
	// As the editor's binding moves a control for a parameter change.
	void setSwitchValue(float value)
	{
		// The value is set and then announced without any mouse gesture, so whatever listens to
		// button A, such as the container's controller, sees the change.
		buttonA->setValue(value);
		buttonA->valueChanged();
	}

	ScratchDescription description;
	ControlFrame f;
	CView* root{nullptr};
	UIViewSwitchContainer* container{nullptr};
	COnOffButton* buttonA{nullptr};
	COnOffButton* buttonB{nullptr};
};

TEST(ViewSwitchContainer, ShowsTheFirstTemplateWhenAttachedAtValueZero)
{
	SwitchFixture s;
	ASSERT_NE(s.container, nullptr);
	// Building the view leaves nothing in the description's log.
	EXPECT_TRUE(s.description.logLines().empty());
	auto* controller = dynamic_cast<UIDescriptionViewSwitchController*>(s.container->getController());
	ASSERT_NE(controller, nullptr);
	// Of the two "AB" buttons, the switch control is button A, the first one.
	EXPECT_EQ(controller->getSwitchControl(), s.buttonA);
	EXPECT_EQ(s.container->getAnimationTime(), 120u);
	EXPECT_EQ(s.container->getNbViews(), 1u);
	EXPECT_EQ(s.container->getCurrentViewIndex(), 0);
	// Template 0 is "copyToA", whose tooltip reads "Copy to B, and use B".
	EXPECT_EQ(s.shown(), "Copy to B, and use B");
	EXPECT_EQ(s.container->getView(0)->getAlphaValue(), 1.f);
}

TEST(ViewSwitchContainer, FollowsItsControlsValue)
{
	SwitchFixture s;
	// 0.49 x 2 = 0.98 -> index 0, so nothing switches and no fade starts.
	s.setSwitchValue(0.49f);
	EXPECT_EQ(s.container->getCurrentViewIndex(), 0);
	EXPECT_FALSE(s.container->isAnimating());
	// 0.5 x 2 = 1 -> index 1; the index changes at once, and the fade is over by 200 ms, leaving
	// one child.
	s.setSwitchValue(0.5f);
	EXPECT_EQ(s.container->getCurrentViewIndex(), 1);
	s.f.advance(200);
	EXPECT_EQ(s.container->getNbViews(), 1u);
	EXPECT_EQ(s.shown(), "Copy to A, and use A");
	s.setSwitchValue(0.f);
	s.f.advance(200);
	EXPECT_EQ(s.shown(), "Copy to B, and use B");
}

TEST(ViewSwitchContainer, CrossfadesLinearlyOver120Milliseconds)
{
	SwitchFixture s;
	CView* before = s.container->getView(0);
	// A click on the A half toggles the switch control (the editor's binding
	// keeps the B half in step with it).
	s.f.click(CPoint(438, 15));
	ASSERT_EQ(s.buttonA->getValue(), 1.f);
	// During the fade both templates are children: the new one at index 1 starts at alpha 0 and
	// the old one stays at 1.
	ASSERT_EQ(s.container->getNbViews(), 2u);
	CView* after = s.container->getView(1);
	EXPECT_EQ(after->getAlphaValue(), 0.f);
	EXPECT_EQ(before->getAlphaValue(), 1.f);

	s.f.advance(64);
	// A linear fade after 64 of 120 ms: the new view is at 64 / 120 and the old one at the rest.
	EXPECT_NEAR(after->getAlphaValue(), 64.f / 120.f, 1e-6);
	EXPECT_NEAR(before->getAlphaValue(), 1.f - 64.f / 120.f, 1e-6);
	s.f.advance(48);
	EXPECT_NEAR(after->getAlphaValue(), 112.f / 120.f, 1e-6);
	// 64 + 48 + 16 = 128 ms passes the 120 ms length, so the old view is removed and the new one
	// sits alone at full alpha.
	s.f.advance(16);
	EXPECT_EQ(s.container->getNbViews(), 1u);
	EXPECT_EQ(s.container->getView(0), after);
	EXPECT_EQ(after->getAlphaValue(), 1.f);
	EXPECT_FALSE(s.container->isAnimating());
}

TEST(ViewSwitchContainer, ASwitchDuringTheFadeCompletesItFirst)
{
	SwitchFixture s;
	s.setSwitchValue(1.f);
	// The switch back comes 32 ms into the fade, while both views are still present.
	s.f.advance(32);
	s.setSwitchValue(0.f);
	EXPECT_EQ(s.container->getNbViews(), 2u);
	// 128 ms more is enough for both fades, and the container ends on template 0.
	s.f.advance(128);
	EXPECT_EQ(s.container->getNbViews(), 1u);
	EXPECT_EQ(s.shown(), "Copy to B, and use B");
}

TEST(ViewSwitchContainer, LetsGoOfItsControlWhenRemoved)
{
	SwitchFixture s;
	// The extra reference keeps the root alive once it leaves the frame, so the controller can
	// still be checked.
	SharedPointer<CView> keep(s.root);
	s.f.frame->removeView(s.root);
	auto* controller = dynamic_cast<UIDescriptionViewSwitchController*>(s.container->getController());
	EXPECT_EQ(controller->getSwitchControl(), nullptr);
	// With the switch control released, a later value change leaves the index at 0.
	s.setSwitchValue(1.f);
	EXPECT_EQ(s.container->getCurrentViewIndex(), 0);
}

} // namespace
} // namespace VSTGUI::test
