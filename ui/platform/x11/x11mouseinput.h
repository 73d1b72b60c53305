// How X11 pointer events become the view layer's mouse events: modifiers and
// buttons from the core event state, the wheel buttons, and double clicks
// (X reports single presses only).
#pragma once

#include "ui/lib/events.h"

#include <cstdint>
#include <optional>

namespace VSTGUI::X11 {

// Shift, Control, Alt (Mod1) and Super (Mod4) of a core event's state.
Modifiers modifiersFromState(uint16_t state);
// The pointer buttons held in a core event's state (left, middle, right).
MouseEventButtonState buttonsFromState(uint16_t state);
// The button of a press or release: 1 left, 2 middle, 3 right, 8 and 9 the
// fourth and fifth; None for the wheel buttons and unknown ones.
MouseButton buttonFromDetail(uint8_t detail);

// Buttons 4 and 5 scroll up and down (deltaY +1 and -1), 6 and 7 left and right
// (deltaX -1 and +1); nothing for other buttons.
struct WheelDelta
{
	CCoord x{0.};
	CCoord y{0.};
};
std::optional<WheelDelta> wheelDeltaFromDetail(uint8_t detail);

// Counts presses into clicks: a press of the same button soon after and close
// to the previous one is a double click; the press after a double click starts
// over at 1.
class ClickCounter
{
public:
	static constexpr uint32_t kDoubleClickTimeMs = 400;
	static constexpr int kDoubleClickDistance = 4; // device pixels, each axis

	// `time` in the server's milliseconds (wraps around), position in device pixels.
	uint32_t press(MouseButton button, uint32_t time, int x, int y);
	void reset() { last.reset(); }

private:
	struct Press
	{
		MouseButton button;
		uint32_t time;
		int x;
		int y;
		uint32_t count;
	};
	std::optional<Press> last;
};

} // namespace VSTGUI::X11
