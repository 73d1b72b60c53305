// Ctrl+left-click sets any control to its default value in one edit gesture,
// before the control's own handling of the click.
#include "ControlTestSupport.h"

#include "ui/lib/controls/cbuttons.h"
#include "ui/lib/controls/cknob.h"
#include "ui/lib/controls/cslider.h"
#include "ui/lib/controls/ctextedit.h"

#include <gtest/gtest.h>

namespace VSTGUI::test {
namespace {

using Log = std::vector<std::string>;

const CRect kRect(10, 10, 70, 70);
const CPoint kInside(40, 40);

CControl* makeControl(const std::string& kind)
{
	if (kind == "knob")
		return new CAnimKnob(kRect);
	if (kind == "slider")
		return new CSlider(kRect, nullptr, -1, 0, 0, nullptr, nullptr, CPoint(0, 0), kVertical | kBottom);
	if (kind == "onoff")
		return new COnOffButton(kRect);
	if (kind == "kick")
		return new CKickButton(kRect);
	return new CTextEdit(kRect, nullptr, -1, nullptr, nullptr, kDoubleClickStyle);
}

TEST(DefaultValue, CtrlLeftClickSetsTheDefault)
{
	struct Case
	{
		const char* kind;
		float start;
		float defaultValue;
		Log log;
	};
	const Case cases[] = {
	    {"knob", 0.3f, 0.8f, {"begin 7", "value 7 0.8", "end 7"}},
	    {"slider", 0.3f, 1.f, {"begin 7", "value 7 1", "end 7"}},
	    {"textedit", 0.3f, 0.5f, {"begin 7", "value 7 0.5", "end 7"}},
	    {"onoff", 1.f, 0.f, {"begin 7", "value 7 0", "end 7"}},
	    // Already at the default: the click is taken and nothing happens (the
	    // on/off button does not toggle, the kick button sends no command).
	    {"onoff", 0.f, 0.f, {}},
	    {"kick", 0.f, 0.f, {}},
	};
	for (const auto& c : cases)
	{
		ControlFrame f;
		auto* control = f.add(makeControl(c.kind));
		control->setDefaultValue(c.defaultValue);
		ControlFrame::show(control, c.start);
		f.down(kInside, MouseButton::Left, ModifierKey::Control);
		f.move(CPoint(45, 20));
		f.up(CPoint(45, 20));
		EXPECT_EQ(control->getValue(), c.defaultValue) << c.kind;
		EXPECT_EQ(f.listener.log, c.log) << c.kind;
		EXPECT_EQ(f.frame->getModalView(), nullptr);
	}
}

TEST(DefaultValue, OtherButtonsAndModifiersKeepTheControlsOwnHandling)
{
	struct Case
	{
		MouseButton button;
		Modifiers modifiers;
		float value;
	};
	// An on/off button at 0 with the default 1: only Ctrl+left gives the
	// default without a toggle; the others toggle or do nothing.
	const Case cases[] = {
	    {MouseButton::Left, ModifierKey::Control, 1.f},
	    {MouseButton::Left, Modifiers(), 1.f},
	    {MouseButton::Right, ModifierKey::Control, 0.f},
	};
	for (const auto& c : cases)
	{
		ControlFrame f;
		auto* button = f.add(new COnOffButton(kRect));
		button->setDefaultValue(1.f);
		f.click(kInside, c.button, c.modifiers);
		EXPECT_EQ(button->getValue(), c.value);
	}

	// Ctrl+Shift on a knob drags instead.
	ControlFrame f;
	f.editor.knobMode = kLinearMode;
	auto* knob = f.add(new CAnimKnob(kRect));
	knob->setDefaultValue(0.9f);
	ControlFrame::show(knob, 0.5f);
	Modifiers ctrlShift(ModifierKey::Control);
	ctrlShift.add(ModifierKey::Shift);
	f.down(kInside, MouseButton::Left, ctrlShift);
	f.move(CPoint(40, 10));
	f.up(CPoint(40, 10));
	EXPECT_NEAR(knob->getValue(), 0.6f, 1e-5);
}

} // namespace
} // namespace VSTGUI::test
