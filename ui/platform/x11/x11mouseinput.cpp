/*
 * Stateless translations from core X event fields to the view layer's mouse types, plus
 * ClickCounter, which remembers only the latest press.
 */
#include "ui/platform/x11/x11mouseinput.h"

#include <xcb/xproto.h>

#include <cstdlib>

namespace VSTGUI::X11 {

Modifiers modifiersFromState(uint16_t state)
{
	Modifiers mods;
	if (state & XCB_MOD_MASK_SHIFT)
		mods.add(ModifierKey::Shift);
	if (state & XCB_MOD_MASK_CONTROL)
		mods.add(ModifierKey::Control);
	if (state & XCB_MOD_MASK_1)
		mods.add(ModifierKey::Alt);
	if (state & XCB_MOD_MASK_4)
		mods.add(ModifierKey::Super);
	return mods;
}

MouseEventButtonState buttonsFromState(uint16_t state)
{
	MouseEventButtonState buttons;
	if (state & XCB_BUTTON_MASK_1)
		buttons.add(MouseButton::Left);
	if (state & XCB_BUTTON_MASK_2)
		buttons.add(MouseButton::Middle);
	if (state & XCB_BUTTON_MASK_3)
		buttons.add(MouseButton::Right);
	return buttons;
}

MouseButton buttonFromDetail(uint8_t detail)
{
	switch (detail)
	{
		case 1: return MouseButton::Left;
		case 2: return MouseButton::Middle;
		case 3: return MouseButton::Right;
		case 8: return MouseButton::Fourth;
		case 9: return MouseButton::Fifth;
		default: return MouseButton::None;
	}
}

std::optional<WheelDelta> wheelDeltaFromDetail(uint8_t detail)
{
	switch (detail)
	{
		case 4: return WheelDelta{0., 1.};
		case 5: return WheelDelta{0., -1.};
		case 6: return WheelDelta{-1., 0.};
		case 7: return WheelDelta{1., 0.};
		default: return std::nullopt;
	}
}

uint32_t ClickCounter::press(MouseButton button, uint32_t time, int x, int y)
{
	uint32_t count = 1;
	// Only a first click can become a second one. After a double click the count is 2, so the next
	// press starts again at 1. Example: left presses at 1000 and 1300 ms, 3 px apart, give 2; a
	// third at 1500 gives 1.
	if (last && last->count == 1 && last->button == button)
	{
		// Unsigned difference: right across the server clock's wrap-around.
		const uint32_t elapsed = time - last->time;
		// Example: the last press was at 4294967040 and this one is at 100, so elapsed is 356,
		// which is within 400.
		if (elapsed <= kDoubleClickTimeMs && std::abs(x - last->x) <= kDoubleClickDistance &&
		    std::abs(y - last->y) <= kDoubleClickDistance)
			count = 2;
	}
	last = Press{button, time, x, y, count};
	return count;
}

} // namespace VSTGUI::X11
