// X11 pointer and key codes to the view layer's events: modifiers, buttons,
// wheel directions, double clicks and key names, checked without a display.
#include "ui/platform/x11/x11keyboard.h"
#include "ui/platform/x11/x11mouseinput.h"

#include <gtest/gtest.h>
#include <xcb/xproto.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace VSTGUI::X11 {
namespace {

// Each core state mask is decoded twice, once into modifier keys and once into held buttons. In
// these cases Mod1 counts as Alt and Mod4 as Super.
TEST(X11InputMapping, ModifiersAndHeldButtonsComeFromTheCoreState)
{
	struct Case
	{
		uint16_t state;
		bool shift, control, alt, super;
		bool left, middle, right;
	};
	// The masks are of two enumerations: combine them as numbers.
	constexpr uint16_t kButton1 = XCB_BUTTON_MASK_1, kButton2 = XCB_BUTTON_MASK_2, kButton3 = XCB_BUTTON_MASK_3;
	// The last case holds two buttons and Shift together, checking that the bits decode
	// independently.
	const Case cases[] = {
	    {0, false, false, false, false, false, false, false},
	    {XCB_MOD_MASK_SHIFT, true, false, false, false, false, false, false},
	    {XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, false, true, true, false, false, false, false},
	    {XCB_MOD_MASK_4 | kButton1, false, false, false, true, true, false, false},
	    // Caps Lock and Num Lock (Mod2) are no modifiers of a click.
	    {XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 | kButton3, false, false, false, false, false, false, true},
	    {kButton1 | kButton2 | XCB_MOD_MASK_SHIFT, true, false, false, false, true, true, false},
	};
	for (const auto& c : cases)
	{
		// The trace prints the state on any failure, which identifies the row.
		SCOPED_TRACE(c.state);
		const auto mods = modifiersFromState(c.state);
		EXPECT_EQ(mods.has(ModifierKey::Shift), c.shift);
		EXPECT_EQ(mods.has(ModifierKey::Control), c.control);
		EXPECT_EQ(mods.has(ModifierKey::Alt), c.alt);
		EXPECT_EQ(mods.has(ModifierKey::Super), c.super);
		const auto buttons = buttonsFromState(c.state);
		EXPECT_EQ(buttons.has(MouseButton::Left), c.left);
		EXPECT_EQ(buttons.has(MouseButton::Middle), c.middle);
		EXPECT_EQ(buttons.has(MouseButton::Right), c.right);
	}
}

// Details 1 to 3 and 8 to 9 are buttons, and 4 to 7 are wheel steps. For example, detail 4 gives
// dy +1 and detail 6 gives dx -1. Detail 10 is neither a button nor a wheel step.
TEST(X11InputMapping, ButtonsOneToThreeAndEightNineAreButtonsFourToSevenAreTheWheel)
{
	struct Case
	{
		uint8_t detail;
		MouseButton button;
		bool wheel;
		CCoord dx, dy;
	};
	const Case cases[] = {
	    {1, MouseButton::Left, false, 0, 0},    {2, MouseButton::Middle, false, 0, 0},
	    {3, MouseButton::Right, false, 0, 0},   {4, MouseButton::None, true, 0, 1},
	    {5, MouseButton::None, true, 0, -1},    {6, MouseButton::None, true, -1, 0},
	    {7, MouseButton::None, true, 1, 0},     {8, MouseButton::Fourth, false, 0, 0},
	    {9, MouseButton::Fifth, false, 0, 0},   {10, MouseButton::None, false, 0, 0},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(static_cast<int>(c.detail));
		EXPECT_EQ(buttonFromDetail(c.detail), c.button);
		const auto delta = wheelDeltaFromDetail(c.detail);
		// ASSERT stops the case on a mismatch before the optional is dereferenced.
		ASSERT_EQ(delta.has_value(), c.wheel);
		if (delta)
		{
			EXPECT_EQ(delta->x, c.dx);
			EXPECT_EQ(delta->y, c.dy);
		}
	}
}

// A press counts as the second click only if it uses the same button and comes within kTime ms and
// kDistance pixels, both limits inclusive. For example, exactly kTime later and kDistance away
// still gives 2. After a double click the next press starts over at 1, so counts go 1, 2, 1, 2. In
// the wrap case, unsigned 32-bit subtraction gives 0x10 - 0xFFFFFF00 = 272 ms.
TEST(X11InputMapping, ClickCounterFindsDoubleClicksByButtonTimeAndDistance)
{
	constexpr auto kTime = ClickCounter::kDoubleClickTimeMs;
	constexpr auto kDistance = ClickCounter::kDoubleClickDistance;
	struct Press
	{
		MouseButton button;
		uint32_t time;
		int x, y;
		uint32_t expected;
	};
	struct Case
	{
		const char* name;
		std::vector<Press> presses;
	};
	const Case cases[] = {
	    {"quick and close", {{MouseButton::Left, 1000, 10, 10, 1}, {MouseButton::Left, 1000 + kTime, 10 + kDistance, 10, 2}}},
	    {"too slow", {{MouseButton::Left, 1000, 10, 10, 1}, {MouseButton::Left, 1000 + kTime + 1, 10, 10, 1}}},
	    {"too far", {{MouseButton::Left, 1000, 10, 10, 1}, {MouseButton::Left, 1100, 10, 10 + kDistance + 1, 1}}},
	    {"other button", {{MouseButton::Left, 1000, 10, 10, 1}, {MouseButton::Right, 1100, 10, 10, 1}}},
	    {"third press starts over",
	     {{MouseButton::Left, 1000, 10, 10, 1}, {MouseButton::Left, 1100, 10, 10, 2}, {MouseButton::Left, 1200, 10, 10, 1},
	      {MouseButton::Left, 1300, 10, 10, 2}}},
	    {"across the server clock's wrap",
	     {{MouseButton::Left, 0xFFFFFF00u, 10, 10, 1}, {MouseButton::Left, 0x00000010u, 10, 10, 2}}},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Each case gets a fresh counter so that no earlier press carries over.
		ClickCounter counter;
		for (const auto& p : c.presses)
			EXPECT_EQ(counter.press(p.button, p.time, p.x, p.y), p.expected);
	}
}

// Named keys give a virtual key with no character (0), and text keys give a character with
// VirtualKey::None. Space, keypad digits and keypad decimal give both. Caps_Lock gives neither.
TEST(X11InputMapping, NamedKeysGiveVirtualKeysAndTextKeysCharacters)
{
	struct Case
	{
		uint32_t keysym;
		VirtualKey virt;
		char32_t character;
	};
	const Case cases[] = {
	    {XKB_KEY_Return, VirtualKey::Return, 0},      {XKB_KEY_KP_Enter, VirtualKey::Enter, 0},
	    {XKB_KEY_Escape, VirtualKey::Escape, 0},      {XKB_KEY_BackSpace, VirtualKey::Back, 0},
	    {XKB_KEY_Delete, VirtualKey::Delete, 0},      {XKB_KEY_Tab, VirtualKey::Tab, 0},
	    {XKB_KEY_ISO_Left_Tab, VirtualKey::Tab, 0},   {XKB_KEY_Left, VirtualKey::Left, 0},
	    {XKB_KEY_Right, VirtualKey::Right, 0},        {XKB_KEY_Up, VirtualKey::Up, 0},
	    {XKB_KEY_Down, VirtualKey::Down, 0},          {XKB_KEY_Home, VirtualKey::Home, 0},
	    {XKB_KEY_End, VirtualKey::End, 0},            {XKB_KEY_F1, VirtualKey::F1, 0},
	    {XKB_KEY_Shift_L, VirtualKey::ShiftModifier, 0},
	    {XKB_KEY_space, VirtualKey::Space, U' '},     {XKB_KEY_KP_5, VirtualKey::NumPad5, U'5'},
	    {XKB_KEY_KP_Decimal, VirtualKey::Decimal, U'.'},
	    {XKB_KEY_a, VirtualKey::None, U'a'},          {XKB_KEY_A, VirtualKey::None, U'A'},
	    {XKB_KEY_minus, VirtualKey::None, U'-'},      {XKB_KEY_period, VirtualKey::None, U'.'},
	    {XKB_KEY_adiaeresis, VirtualKey::None, U'\u00e4'},
	    {XKB_KEY_EuroSign, VirtualKey::None, U'\u20ac'},
	    {XKB_KEY_Caps_Lock, VirtualKey::None, 0},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.keysym);
		// ISO_Left_Tab, the shifted Tab, maps to the same VirtualKey::Tab.
		EXPECT_EQ(virtualKeyFromKeysym(c.keysym), c.virt);
		EXPECT_EQ(characterFromKeysym(c.keysym), c.character);
	}
}

} // namespace
} // namespace VSTGUI::X11
