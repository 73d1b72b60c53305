// Ctrl+left-click sets a knob or a slider to its default value in one edit
// gesture, instead of its own handling of the click; on buttons, text edits
// and menus it acts as a plain click, as with the library.
#include "ControlTestSupport.h"

#include "ui/lib/controls/cbuttons.h"
#include "ui/lib/controls/cknob.h"
#include "ui/lib/controls/coptionmenu.h"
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
	if (kind == "menu")
	{
		auto* menu = new COptionMenu(kRect);
		for (const char* entry : {"off", "1/32", "1/24"})
			menu->addEntry(entry);
		menu->setMax(2.f);
		return menu;
	}
	return new CTextEdit(kRect, nullptr, -1, nullptr, nullptr, kDoubleClickStyle);
}

TEST(DefaultValue, CtrlLeftClickSetsTheDefaultOfKnobsAndSliders)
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
	    // Already at the default: the click is taken and nothing happens (no
	    // drag either).
	    {"knob", 0.8f, 0.8f, {}},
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

TEST(DefaultValue, CtrlLeftClickOnButtonsTextEditsAndMenusIsAPlainClick)
{
	struct Case
	{
		const char* kind;
		float start;
		Log log;
		float after;
		bool popupOpen;
	};
	// The default is 0 throughout, where a reset would leave the value or
	// put it back.
	const Case cases[] = {
	    {"onoff", 0.f, {"begin 7", "value 7 1", "end 7"}, 1.f, false},
	    {"onoff", 1.f, {"begin 7", "value 7 0", "end 7"}, 0.f, false},
	    {"kick", 0.f, {"begin 7", "value 7 1", "value 7 0", "end 7"}, 0.f, false},
	    // A single click on a double-click text edit does nothing.
	    {"textedit", 0.3f, {}, 0.3f, false},
	    // The menu opens (its gesture lasts while it is open) and keeps its entry.
	    {"menu", 2.f, {"begin 7"}, 2.f, true},
	};
	for (const auto& c : cases)
	{
		ControlFrame f;
		auto* control = f.add(makeControl(c.kind));
		control->setDefaultValue(0.f);
		ControlFrame::show(control, c.start);
		f.click(kInside, MouseButton::Left, ModifierKey::Control);
		EXPECT_EQ(control->getValue(), c.after) << c.kind;
		EXPECT_EQ(f.listener.log, c.log) << c.kind;
		EXPECT_EQ(f.frame->getModalView() != nullptr, c.popupOpen) << c.kind;
	}
}

TEST(DefaultValue, OtherButtonsAndModifiersKeepTheControlsOwnHandling)
{
	// A right click with Ctrl is no reset.
	for (const char* kind : {"knob", "slider"})
	{
		ControlFrame f;
		auto* control = f.add(makeControl(kind));
		control->setDefaultValue(0.9f);
		ControlFrame::show(control, 0.5f);
		f.click(kInside, MouseButton::Right, ModifierKey::Control);
		EXPECT_EQ(control->getValue(), 0.5f) << kind;
		EXPECT_TRUE(f.listener.log.empty()) << kind;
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
