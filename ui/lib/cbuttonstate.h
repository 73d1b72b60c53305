// The classic button and modifier state bits.
#pragma once

#include "ui/lib/vstguifwd.h"

namespace VSTGUI {

// Buttons, modifiers and flags share one int32; no member uses bit 0.
enum CButton : int32_t
{
	kLButton = 1 << 1,
	kMButton = 1 << 2,
	kRButton = 1 << 3,
	kShift = 1 << 4,
	kControl = 1 << 5,
	kAlt = 1 << 6,
	kApple = 1 << 7,
	kButton4 = 1 << 8,
	kButton5 = 1 << 9,
	kDoubleClick = 1 << 10,
	kMouseWheelInverted = 1 << 11
};

class CButtonState
{
public:
	// The constructor is not explicit, so a plain int32 of bits converts to a state wherever one
	// is expected.
	constexpr CButtonState(int32_t s = 0) : state(s) {}

	// Keeps the five button bits and drops modifiers, kDoubleClick and kMouseWheelInverted.
	int32_t getButtonState() const { return state & (kLButton | kMButton | kRButton | kButton4 | kButton5); }
	// kMouseWheelInverted is in neither this mask nor the button mask.
	int32_t getModifierState() const { return state & (kShift | kControl | kAlt | kApple); }
	bool isLeftButton() const { return state & kLButton; }
	bool isRightButton() const { return state & kRButton; }
	bool isDoubleClick() const { return state & kDoubleClick; }

	int32_t operator()() const { return state; }
	CButtonState& operator=(int32_t s)
	{
		state = s;
		return *this;
	}
	CButtonState& operator|=(int32_t s)
	{
		state |= s;
		return *this;
	}
	int32_t operator&(int32_t s) const { return state & s; }
	int32_t operator|(int32_t s) const { return state | s; }
	bool operator==(int32_t s) const { return state == s; }
	bool operator!=(int32_t s) const { return state != s; }

private:
	int32_t state;
};

} // namespace VSTGUI
