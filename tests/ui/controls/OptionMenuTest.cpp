// Option menus: entries, the value as an index, ticks, and the list popped up
// inside the frame, which scrolls when it is taller than the frame.
#include "ControlTestSupport.h"

#include "ui/lib/controls/coptionmenu.h"
#include "ui/lib/platform/common/genericoptionmenu.h"

#include <gtest/gtest.h>

namespace VSTGUI::test {
namespace {

using Log = std::vector<std::string>;

// Editor bounds for the popup tests; the list's fit and scroll numbers in the tall-list test
// depend on this 475 px height.
const CRect kEditorSize(0, 0, 564, 475);
// A 40 x 20 menu near the lower right of the editor; kOnMenu is its centre.
const CRect kMenuRect(413, 315, 453, 335);
const CPoint kOnMenu(433, 325);

// Thirty-three titles at indexes 0 to 32; the tests look titles up by index, e.g. 5 is "1/12", 16
// is "1/4" and 25 is "2/5".
const char* const kNoteTexts[] = {"auto", "1/32", "1/24", "1/20", "1/16", "1/12", "3/32", "1/10", "1/8",
                                  "3/20", "5/32", "1/6",  "3/16", "1/5",  "5/24", "7/32", "1/4",  "9/32",
                                  "7/24", "3/10", "5/16", "1/3",  "11/32", "7/20", "3/8", "2/5",  "13/32",
                                  "5/12", "7/16", "9/20", "11/24", "15/32", "1/2"};

// The pre-delay note menu: 33 entries, popup and check styles.
COptionMenu* addNoteMenu(ControlFrame& f, float value = 0.f)
{
	// Tag -1 with no listener or bitmaps; kPopupStyle lines the current entry up over the menu
	// when the list opens, and kCheckStyle ticks the current entry.
	auto* menu = f.add(new COptionMenu(kMenuRect, nullptr, -1, nullptr, nullptr, kPopupStyle | kCheckStyle));
	for (const char* text : kNoteTexts)
		menu->addEntry(text);
	// A maximum of 32 matches the last index, so a normalized value maps onto indexes 0..32: 0.5 x
	// 32 = 16.
	menu->setMax(32.f);
	// The starting value is applied before the menu is handed back, so each test begins on a known
	// current entry.
	ControlFrame::show(menu, value);
	return menu;
}

GenericOptionMenu* openList(ControlFrame& f)
{
	// The open list is the frame's modal view; the cast yields null when nothing is modal or the
	// modal view is of another kind, so the tests read null as "closed".
	return dynamic_cast<GenericOptionMenu*>(f.frame->getModalView());
}

TEST(OptionMenu, ValueIsTheIndexOfAnEntry)
{
	ControlFrame f;
	auto* menu = addNoteMenu(f);
	EXPECT_EQ(menu->getNbEntries(), 33);
	// A fractional value drops to the entry below it: 5.4 selects index 5.
	menu->setValue(5.4f);
	EXPECT_EQ(menu->getCurrentIndex(), 5);
	EXPECT_EQ(menu->getCurrent()->getTitle(), "1/12");
	// Values outside 0..32 leave the current entry alone: after 33 and then -1 the index is still
	// 5, and getValue then reports exactly 5.
	menu->setValue(33.f);
	menu->setValue(-1.f);
	EXPECT_EQ(menu->getCurrentIndex(), 5);
	EXPECT_FLOAT_EQ(menu->getValue(), 5.f);
	// 0.5 of the maximum 32 is index 16, "1/4".
	menu->setValueNormalized(0.5f);
	EXPECT_EQ(menu->getCurrent()->getTitle(), "1/4");
	// A "-" title makes a separator entry.
	EXPECT_TRUE(menu->addEntry("-")->isSeparator());
}

TEST(OptionMenu, TicksTheCurrentEntryWithTheCheckStyle)
{
	ControlFrame f;
	auto* menu = addNoteMenu(f, 3.f);
	// Only entry 3 is ticked; the streamed index names the failing entry.
	for (int32_t i = 0; i < menu->getNbEntries(); ++i)
		EXPECT_EQ(menu->isEntryTicked(i), i == 3) << i;
	// Without kCheckStyle the current entry loses its tick, but checkEntry can still tick any
	// entry directly.
	menu->setStyle(0);
	EXPECT_FALSE(menu->isEntryTicked(3));
	menu->checkEntry(7, true);
	EXPECT_TRUE(menu->isEntryTicked(7));
}

TEST(OptionMenu, LeftOrRightPressOpensTheListAsTheModalView)
{
	// Each button gets a fresh frame, so the log holds only what that one press produced.
	for (MouseButton button : {MouseButton::Left, MouseButton::Right})
	{
		ControlFrame f(kEditorSize);
		auto* menu = addNoteMenu(f);
		f.click(kOnMenu, button);
		ASSERT_NE(openList(f), nullptr);
		EXPECT_TRUE(menu->isPopupOpen());
		// Opening the list logs a single begin and no value yet.
		EXPECT_EQ(f.listener.log, (Log{"begin 7"}));
	}
	ControlFrame f(kEditorSize);
	addNoteMenu(f);
	// A middle press opens nothing.
	f.click(kOnMenu, MouseButton::Middle);
	EXPECT_EQ(openList(f), nullptr);
}

TEST(OptionMenu, ATallListFitsTheFrameAndScrolls)
{
	ControlFrame f(kEditorSize);
	addNoteMenu(f);
	f.click(kOnMenu);
	auto* list = openList(f);
	ASSERT_NE(list, nullptr);
	// 33 rows of 18 px and the padding: about 600 px in a 475 px editor.
	EXPECT_EQ(list->getContentHeight(), 602.);
	// The visible list is clipped to the editor with 4 px left at each end: 475 - 4 - 4 = 467.
	const CRect& box = list->getListRect();
	EXPECT_GE(box.top, 4.);
	EXPECT_LE(box.bottom, 471.);
	EXPECT_EQ(box.getHeight(), 467.);
	// The furthest scroll is the content beyond the visible part: 602 - 467 = 135.
	EXPECT_EQ(list->getMaxScrollOffset(), 135.);
	EXPECT_EQ(list->getScrollOffset(), 0.);

	// Rolling down scrolls three rows a notch, up to the end.
	EXPECT_TRUE(f.wheel(box.getCenter(), 0., -1.));
	// One notch is three 18 px rows: 3 x 18 = 54.
	EXPECT_EQ(list->getScrollOffset(), 54.);
	// Five more notches would add 270, but the offset stops at 135.
	f.wheel(box.getCenter(), 0., -5.);
	EXPECT_EQ(list->getScrollOffset(), 135.);
	// At the furthest offset the last row's bottom lies inside the visible box.
	EXPECT_GE(list->getItemRect(32).bottom, box.top);
	EXPECT_LE(list->getItemRect(32).bottom, box.bottom);
	// Ten notches up clamp the offset back to 0.
	f.wheel(box.getCenter(), 0., 10.);
	EXPECT_EQ(list->getScrollOffset(), 0.);
}

TEST(OptionMenu, DraggingScrollsWithoutChoosing)
{
	ControlFrame f(kEditorSize);
	auto* menu = addNoteMenu(f);
	f.click(kOnMenu);
	auto* list = openList(f);
	ASSERT_NE(list, nullptr);
	// The press starts on row 10, so it lands on an entry rather than on padding.
	const CPoint start = list->getItemRect(10).getCenter();
	f.down(start);
	f.move(CPoint(start.x, start.y - 40));
	f.up(CPoint(start.x, start.y - 40));
	// The offset follows the drag one to one (40 px up, 40 px scrolled), the list stays open and
	// the release chooses nothing, leaving index 0.
	EXPECT_EQ(list->getScrollOffset(), 40.);
	EXPECT_EQ(openList(f), list);
	EXPECT_EQ(menu->getCurrentIndex(), 0);
}

TEST(OptionMenu, PopupStylePutsTheCurrentEntryOverTheMenu)
{
	ControlFrame f(kEditorSize);
	addNoteMenu(f, 20.f);
	f.click(kOnMenu);
	auto* list = openList(f);
	ASSERT_NE(list, nullptr);
	// With the popup style, row 20 (the current entry) starts one pixel below the menu's top, so
	// the point that opened the list lies on that row.
	EXPECT_EQ(list->getItemRect(20).top, kMenuRect.top + 1.);
	EXPECT_EQ(list->getIndexAt(kOnMenu), 20);
}

TEST(OptionMenu, AClickOnAnEntryChoosesIt)
{
	ControlFrame f(kEditorSize);
	auto* menu = addNoteMenu(f);
	f.click(kOnMenu);
	auto* list = openList(f);
	ASSERT_NE(list, nullptr);
	// Two notches down (2 x 54 = 108 px) before hovering, so the chosen row is hit with a non-zero
	// scroll offset.
	f.wheel(list->getListRect().getCenter(), 0., -2.);
	const CPoint onEntry = list->getItemRect(25).getCenter();
	// Hovering moves the highlight onto the row under the pointer.
	f.hover(onEntry);
	EXPECT_EQ(list->getHighlightedIndex(), 25);
	f.click(onEntry);
	EXPECT_EQ(openList(f), nullptr);
	EXPECT_EQ(menu->getCurrentIndex(), 25);
	EXPECT_EQ(menu->getCurrent()->getTitle(), "2/5");
	// Choosing logs the value 25 between the begin from opening and the end from closing.
	EXPECT_EQ(f.listener.log, (Log{"begin 7", "value 7 25", "end 7"}));
	EXPECT_FALSE(menu->isPopupOpen());
}

TEST(OptionMenu, AClickOutsideTheListClosesItWithoutAChoice)
{
	ControlFrame f(kEditorSize);
	auto* menu = addNoteMenu(f, 4.f);
	f.click(kOnMenu);
	ASSERT_NE(openList(f), nullptr);
	// (20, 20) lies far from the list; the press closes it and picks nothing.
	f.click(CPoint(20, 20));
	EXPECT_EQ(openList(f), nullptr);
	EXPECT_EQ(menu->getCurrentIndex(), 4);
	EXPECT_EQ(f.listener.log, (Log{"begin 7", "end 7"}));
	// -1 records that the session ended without a choice.
	EXPECT_EQ(menu->getLastResult(), -1);
}

TEST(OptionMenu, KeysMoveTheHighlightChooseAndCancel)
{
	ControlFrame f(kEditorSize);
	auto* menu = addNoteMenu(f, 4.f);
	f.click(kOnMenu);
	// From the current entry 4, two Downs move the highlight to 6 and Return chooses it; each key
	// reports that it was handled.
	EXPECT_TRUE(f.key(VirtualKey::Down));
	EXPECT_TRUE(f.key(VirtualKey::Down));
	EXPECT_TRUE(f.key(VirtualKey::Return));
	EXPECT_EQ(menu->getCurrentIndex(), 6);

	// The list is opened again and then cancelled, so the index stays at 6.
	f.click(kOnMenu);
	EXPECT_TRUE(f.key(VirtualKey::Escape));
	EXPECT_EQ(openList(f), nullptr);
	EXPECT_EQ(menu->getCurrentIndex(), 6);
}

TEST(OptionMenu, AShortListOpensBelowTheMenuAndDoesNotScroll)
{
	ControlFrame f(kEditorSize);
	// This menu uses the constructor's default style, so its list opens under the menu: top at the
	// menu's bottom (65), left at its left (101).
	auto* menu = f.add(new COptionMenu(CRect(101, 45, 226, 65)));
	for (const char* name : {"Default", "Drum Room", "Kick Room"})
		menu->addEntry(name);
	f.click(CPoint(150, 55));
	auto* list = openList(f);
	ASSERT_NE(list, nullptr);
	EXPECT_EQ(list->getListRect().top, 65.);
	EXPECT_EQ(list->getListRect().left, 101.);
	// Three rows fit in the editor, so there is nothing to scroll.
	EXPECT_EQ(list->getMaxScrollOffset(), 0.);
}

TEST(OptionMenu, ClosingTheEditorWithTheListOpenEndsTheEdit)
{
	ControlFrame f(kEditorSize);
	auto* menu = addNoteMenu(f);
	// The extra reference keeps the menu alive after removeAll so it can still be queried.
	SharedPointer<COptionMenu> keep(menu);
	f.click(kOnMenu);
	// Removing every view while the list is open closes it and logs the end that pairs with the
	// begin.
	f.frame->removeAll();
	EXPECT_EQ(f.listener.log, (Log{"begin 7", "end 7"}));
	EXPECT_FALSE(menu->isPopupOpen());
}

TEST(OptionMenu, OpenListRender)
{
	ControlFrame f(kEditorSize);
	addNoteMenu(f, 21.f);
	f.click(kOnMenu);
	auto* list = openList(f);
	ASSERT_NE(list, nullptr);
	// Entry 23 is highlighted while the current entry is 21.
	f.hover(list->getItemRect(23).getCenter());
	for (double scale : {1., 2.})
	{
		// The frame is rendered at 1x and 2x, and each image is written out as a PNG.
		auto render = renderView(f.frame, scale);
		ASSERT_TRUE(render->writePNG(outputPath("option_menu_open", scale)));
		const CRect& box = list->getListRect();
		const CRect highlighted = list->getItemRect(23);
		// Light highlight, dark rows (both a little see-through).
		EXPECT_GT(render->getPointColor(CPoint(box.right - 10, highlighted.getCenter().y)).red, 180);
		// Row 24 is neither current nor highlighted, so it keeps the dark row colour.
		EXPECT_LT(render->getPointColor(CPoint(box.right - 10, list->getItemRect(24).getCenter().y)).red, 0x40);
	}
}

} // namespace
} // namespace VSTGUI::test
