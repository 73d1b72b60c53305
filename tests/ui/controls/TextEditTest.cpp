// Text edits inside the frame: a double-click starts editing with the
// keyboard focus, Return or a click elsewhere commits through the
// string-to-value function, Escape cancels, and a text that does not parse
// shows the old text again.
#include "ControlTestSupport.h"

#include "ui/lib/controls/ctextedit.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace VSTGUI::test {
namespace {

using Log = std::vector<std::string>;

// kInField lies inside the 100..140 x 100..120 field and kElsewhere lies outside it.
const CPoint kInField(120, 110);
const CPoint kElsewhere(300, 200);

// A percent field: shows the value x 100 without decimals and reads whole
// numbers back.
CTextEdit* addPercentField(ControlFrame& f, int32_t style = kDoubleClickStyle)
{
	// The field is 40 x 20 with tag -1, and its style decides whether one click or two starts
	// editing.
	auto* edit = f.add(new CTextEdit(CRect(100, 100, 140, 120), nullptr, -1, nullptr, nullptr, style));
	edit->setValueToStringFunction2([](float value, std::string& text, CParamDisplay*) {
		char buffer[16];
		// The value is shown as a percentage with no decimals, e.g. 0.25 -> "25".
		std::snprintf(buffer, sizeof(buffer), "%.0f", static_cast<double>(value) * 100.);
		text = buffer;
		return true;
	});
	edit->setStringToValueFunction([](UTF8StringPtr text, float& result, CTextEdit*) {
		char* end = nullptr;
		// strtol reads a base-10 whole number and leaves end at the first character it did not
		// use.
		const long number = std::strtol(text, &end, 10);
		// Fails when nothing was read ("abc" or empty) or when characters are left over ("4x"); a
		// false return keeps the old value.
		if (end == text || *end != 0)
			return false;
		// The number is read as a percentage, e.g. "42" -> 0.42.
		result = static_cast<float>(number) / 100.f;
		return true;
	});
	// Every field starts at 0.25, shown as "25".
	ControlFrame::show(edit, 0.25f);
	return edit;
}

TEST(TextEdit, FollowsItsValueThroughTheValueToStringFunction)
{
	ControlFrame f;
	auto* edit = addPercentField(f);
	EXPECT_EQ(edit->getText(), "25");
	edit->setValue(0.5f);
	EXPECT_EQ(edit->getText(), "50");
}

TEST(TextEdit, EditingStartsOnADoubleClickOnly)
{
	ControlFrame f;
	auto* edit = addPercentField(f);
	// With the double-click style a single click starts no edit, and the typed key is not taken.
	f.click(kInField);
	EXPECT_FALSE(edit->isEditingText());
	EXPECT_FALSE(f.key(VirtualKey::None, U'7'));

	f.doubleClick(kInField);
	EXPECT_TRUE(edit->isEditingText());
	EXPECT_EQ(f.frame->getFocusView(), edit);
	EXPECT_EQ(edit->getEditText(), "25");
	// Starting an edit logs nothing; the begin, value and end entries all come at commit.
	EXPECT_TRUE(f.listener.log.empty());
}

TEST(TextEdit, WithoutTheDoubleClickStyleASingleClickStartsEditing)
{
	ControlFrame f;
	// Style 0 drops kDoubleClickStyle, so one click starts editing.
	auto* edit = addPercentField(f, 0);
	f.click(kInField);
	EXPECT_TRUE(edit->isEditingText());
}

TEST(TextEdit, ReturnCommitsTheTypedValue)
{
	ControlFrame f;
	auto* edit = addPercentField(f);
	f.doubleClick(kInField);
	// The whole text is selected: typing replaces it.
	f.type("42");
	EXPECT_EQ(edit->getEditText(), "42");
	// Return is taken, ends the edit, drops the focus and parses "42" to 0.42, which the
	// value-to-string function shows again as "42".
	EXPECT_TRUE(f.key(VirtualKey::Return));
	EXPECT_FALSE(edit->isEditingText());
	EXPECT_EQ(f.frame->getFocusView(), nullptr);
	EXPECT_FLOAT_EQ(edit->getValue(), 0.42f);
	EXPECT_EQ(edit->getText(), "42");
	EXPECT_EQ(f.listener.log, (Log{"begin 7", "value 7 0.42", "end 7"}));
}

TEST(TextEdit, FocusLossCommits)
{
	ControlFrame f;
	auto* edit = addPercentField(f);
	f.doubleClick(kInField);
	f.type("7");
	// A click elsewhere ends the edit and commits "7" as 0.07.
	f.click(kElsewhere);
	EXPECT_FALSE(edit->isEditingText());
	EXPECT_FLOAT_EQ(edit->getValue(), 0.07f);
	EXPECT_EQ(f.listener.log, (Log{"begin 7", "value 7 0.07", "end 7"}));
}

TEST(TextEdit, EscapeCancels)
{
	ControlFrame f;
	auto* edit = addPercentField(f);
	f.doubleClick(kInField);
	f.type("99");
	// Escape throws away "99" and logs nothing.
	EXPECT_TRUE(f.key(VirtualKey::Escape));
	EXPECT_FALSE(edit->isEditingText());
	EXPECT_FLOAT_EQ(edit->getValue(), 0.25f);
	EXPECT_EQ(edit->getText(), "25");
	EXPECT_TRUE(f.listener.log.empty());
}

TEST(TextEdit, ATextThatDoesNotParseShowsTheOldTextAgain)
{
	// One case for letters, one for an empty text and one for trailing characters.
	for (const char* typed : {"abc", "", "4x"})
	{
		ControlFrame f;
		auto* edit = addPercentField(f);
		f.doubleClick(kInField);
		// Back clears the selected "25" first, so only the typed text (nothing at all for "") is
		// parsed.
		f.key(VirtualKey::Back);
		f.type(typed);
		f.key(VirtualKey::Return);
		EXPECT_FLOAT_EQ(edit->getValue(), 0.25f) << typed;
		EXPECT_EQ(edit->getText(), "25") << typed;
		// A rejected parse logs no gesture.
		EXPECT_TRUE(f.listener.log.empty()) << typed;
	}
}

TEST(TextEdit, CaretKeysEditInsideTheText)
{
	ControlFrame f;
	auto* edit = addPercentField(f);
	f.doubleClick(kInField);
	f.type("42");
	// Left puts the caret between "4" and "2", so "7" goes in between: "472".
	f.key(VirtualKey::Left);
	f.type("7");
	EXPECT_EQ(edit->getEditText(), "472");
	// Back removes the character before the caret (the "7"); Home and then Delete remove the first
	// character; End and then "0" append.
	f.key(VirtualKey::Back);
	EXPECT_EQ(edit->getEditText(), "42");
	f.key(VirtualKey::Home);
	f.key(VirtualKey::Delete);
	EXPECT_EQ(edit->getEditText(), "2");
	f.key(VirtualKey::End);
	f.type("0");
	EXPECT_EQ(edit->getEditText(), "20");
	// Shortcuts stay with the host.
	EXPECT_FALSE(f.key(VirtualKey::None, U'c', ModifierKey::Control));
	EXPECT_EQ(edit->getEditText(), "20");
}

TEST(TextEdit, RemovingTheFieldWhileEditingCommits)
{
	ControlFrame f;
	auto* edit = addPercentField(f);
	// The extra reference keeps the field alive after it leaves the frame.
	SharedPointer<CTextEdit> keep(edit);
	f.doubleClick(kInField);
	f.type("60");
	// Removing the field mid-edit commits "60" as 0.6 and clears the frame's focus.
	f.frame->removeView(edit);
	EXPECT_FALSE(edit->isEditingText());
	EXPECT_FLOAT_EQ(edit->getValue(), 0.6f);
	EXPECT_EQ(f.frame->getFocusView(), nullptr);
}

TEST(TextEdit, EditingRender)
{
	ControlFrame f(CRect(0, 0, 240, 60));
	f.frame->setBackgroundColor(CColor(214, 214, 214, 255));
	// Two identical fields reading "150"; the second sits at 120..160.
	auto* edit = f.add(new CTextEdit(CRect(20, 20, 60, 40), nullptr, -1, nullptr, nullptr, kDoubleClickStyle));
	edit->setFontColor(CColor(39, 39, 39, 255));
	edit->setTransparency(true);
	edit->setText("150");
	auto* typing = f.add(new CTextEdit(CRect(120, 20, 160, 40), nullptr, -1, nullptr, nullptr, kDoubleClickStyle));
	typing->setFontColor(CColor(39, 39, 39, 255));
	typing->setTransparency(true);
	typing->setText("150");

	// The double-click selects the first field's whole text; that state is rendered once at 2x.
	f.doubleClick(CPoint(40, 30));
	auto selected = renderView(f.frame, 2.);
	ASSERT_TRUE(selected->writePNG(outputPath("text_edit_selected", 2.)));
	// A click and then a double-click on the second field start its edit, and typing replaces its
	// selected text with "12".
	f.click(CPoint(140, 30));
	f.doubleClick(CPoint(140, 30));
	f.type("12");
	for (double scale : {1., 2.})
	{
		auto render = renderView(f.frame, scale);
		ASSERT_TRUE(render->writePNG(outputPath("text_edit_typing", scale)));
	}
	// The first field committed its text when the second took the focus; the
	// second shows what is typed with a caret, no selection.
	EXPECT_EQ(edit->getText(), "150");
	EXPECT_EQ(typing->getEditText(), "12");
	// While selected, the text lies on the selection colour.
	EXPECT_GT(selected->getPointColor(CPoint(40, 24)).blue, selected->getPointColor(CPoint(40, 24)).red + 60);
}

} // namespace
} // namespace VSTGUI::test
