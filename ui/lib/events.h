// Input events: mouse, wheel and keyboard, with modifiers and button states.
// A handler sets `consumed` to stop the dispatch.
#pragma once

#include "ui/lib/cbuttonstate.h"
#include "ui/lib/cpoint.h"

#include <initializer_list>

namespace VSTGUI {

enum class EventType : uint32_t
{
	Unknown,
	MouseDown,
	MouseMove,
	MouseUp,
	MouseCancel,
	MouseEnter,
	MouseExit,
	MouseWheel,
	ZoomGesture,
	KeyUp,
	KeyDown,
};

// Whether a handler took the event; mouse down/move events keep one more bit
// in it (ignore the follow-up move and up events).
struct EventConsumeState
{
	enum : uint32_t
	{
		NotHandled = 0,
		Handled = 1,
		Last = 1,
	};

	void operator=(bool state)
	{
		if (state)
			data |= Handled;
		else
			data &= ~static_cast<uint32_t>(Handled);
	}
	operator bool() const { return data & Handled; }
	void reset() { data = NotHandled; }

	uint32_t data{NotHandled};
};

struct Event
{
	Event() noexcept;
	Event(const Event&) = delete;
	Event& operator=(const Event&) = delete;
	Event(Event&&) = default;
	Event& operator=(Event&&) = default;

	EventType type{EventType::Unknown};
	// Increases with every event made in this process.
	uint64_t id{0};
	// Milliseconds, as the platform reports them (0 when unknown).
	uint64_t timestamp{0};
	EventConsumeState consumed;
};

const Event& noEvent();

enum class ModifierKey : uint32_t
{
	Shift = 1 << 0,
	Alt = 1 << 1,
	Control = 1 << 2,
	Super = 1 << 3,
	None = 0
};

struct Modifiers
{
	Modifiers() = default;
	Modifiers(const Modifiers&) = default;
	Modifiers& operator=(const Modifiers&) = default;
	Modifiers(ModifierKey key) : data(cast(key)) {}

	bool empty() const { return data == 0; }
	bool has(ModifierKey key) const { return data & cast(key); }
	// Exactly this key and no other.
	bool is(ModifierKey key) const { return data == cast(key); }
	bool is(const std::initializer_list<ModifierKey>& keys) const
	{
		uint32_t d = 0;
		for (auto k : keys)
			d |= cast(k);
		return data == d;
	}
	bool operator|(ModifierKey key) const { return has(key); }
	bool operator==(ModifierKey key) const { return is(key); }

	void add(ModifierKey key) { data |= cast(key); }
	void remove(ModifierKey key) { data &= ~cast(key); }
	void clear() { data = 0; }
	Modifiers& operator=(ModifierKey key)
	{
		data = cast(key);
		return *this;
	}

private:
	static uint32_t cast(ModifierKey key) { return static_cast<uint32_t>(key); }
	uint32_t data{0};
};

struct ModifierEvent : Event
{
	Modifiers modifiers{};
};

// Position in the coordinates of the receiving view's parent (the system its
// view size is given in).
struct MousePositionEvent : ModifierEvent
{
	CPoint mousePosition;
};

enum class MouseButton : uint32_t
{
	None = 0,
	Left = 1 << 1,
	Middle = 1 << 2,
	Right = 1 << 3,
	Fourth = 1 << 4,
	Fifth = 1 << 5,
};

struct MouseEventButtonState
{
	static constexpr MouseButton Left = MouseButton::Left;
	static constexpr MouseButton Middle = MouseButton::Middle;
	static constexpr MouseButton Right = MouseButton::Right;

	MouseEventButtonState() = default;
	MouseEventButtonState(const MouseEventButtonState&) = default;
	MouseEventButtonState& operator=(const MouseEventButtonState&) = default;
	MouseEventButtonState(MouseButton button) { set(button); }

	bool isLeft() const { return data == MouseButton::Left; }
	bool isMiddle() const { return data == MouseButton::Middle; }
	bool isRight() const { return data == MouseButton::Right; }
	bool is(MouseButton button) const { return data == button; }
	bool isOther(uint32_t index) const { return data == static_cast<MouseButton>(1u << index); }
	bool has(MouseButton button) const
	{
		return (static_cast<uint32_t>(data) & static_cast<uint32_t>(button)) != 0;
	}
	bool empty() const { return data == MouseButton::None; }
	void add(MouseButton button)
	{
		data = static_cast<MouseButton>(static_cast<uint32_t>(data) | static_cast<uint32_t>(button));
	}
	void set(MouseButton button) { data = button; }
	void clear() { data = MouseButton::None; }

	bool operator==(const MouseEventButtonState& o) const { return data == o.data; }
	bool operator!=(const MouseEventButtonState& o) const { return data != o.data; }

private:
	MouseButton data{MouseButton::None};
};

struct MouseEvent : MousePositionEvent
{
	MouseEventButtonState buttonState;
};

struct MouseEnterEvent : MouseEvent
{
	MouseEnterEvent() { type = EventType::MouseEnter; }
	MouseEnterEvent(CPoint pos, MouseEventButtonState buttons, Modifiers mods) : MouseEnterEvent()
	{
		mousePosition = pos;
		buttonState = buttons;
		modifiers = mods;
	}
};

struct MouseExitEvent : MouseEvent
{
	MouseExitEvent() { type = EventType::MouseExit; }
	MouseExitEvent(CPoint pos, MouseEventButtonState buttons, Modifiers mods) : MouseExitEvent()
	{
		mousePosition = pos;
		buttonState = buttons;
		modifiers = mods;
	}
};

struct MouseDownUpMoveEvent : MouseEvent
{
	// 1 for a single click, 2 for a double click (on mouse down).
	uint32_t clickCount{0};

	enum : uint32_t
	{
		IgnoreFollowUpEventsMask = 1u << 1
	};
	// Set by a mouse down handler that wants no move or up events after it.
	void ignoreFollowUpMoveAndUpEvents(bool state)
	{
		if (state)
			consumed.data |= IgnoreFollowUpEventsMask;
		else
			consumed.data &= ~static_cast<uint32_t>(IgnoreFollowUpEventsMask);
	}
	bool ignoreFollowUpMoveAndUpEvents() const { return consumed.data & IgnoreFollowUpEventsMask; }

protected:
	MouseDownUpMoveEvent() = default;
	MouseDownUpMoveEvent(const CPoint& pos, MouseEventButtonState buttons, Modifiers mods = {})
	{
		mousePosition = pos;
		buttonState = buttons;
		modifiers = mods;
	}
};

struct MouseDownEvent : MouseDownUpMoveEvent
{
	MouseDownEvent() { type = EventType::MouseDown; }
	MouseDownEvent(const CPoint& pos, MouseEventButtonState buttons) : MouseDownUpMoveEvent(pos, buttons)
	{
		type = EventType::MouseDown;
	}
};

struct MouseUpEvent : MouseDownUpMoveEvent
{
	MouseUpEvent() { type = EventType::MouseUp; }
	MouseUpEvent(const CPoint& pos, MouseEventButtonState buttons) : MouseDownUpMoveEvent(pos, buttons)
	{
		type = EventType::MouseUp;
	}
};

struct MouseMoveEvent : MouseDownUpMoveEvent
{
	MouseMoveEvent() { type = EventType::MouseMove; }
	MouseMoveEvent(const CPoint& pos, MouseEventButtonState buttons = {}) : MouseDownUpMoveEvent(pos, buttons)
	{
		type = EventType::MouseMove;
	}
};

struct MouseCancelEvent : Event
{
	MouseCancelEvent() { type = EventType::MouseCancel; }
};

struct MouseWheelEvent : MousePositionEvent
{
	enum Flags : uint32_t
	{
		DirectionInvertedFromDevice = 1 << 0,
		PreciseDeltas = 1 << 1,
	};
	CCoord deltaX{0.};
	CCoord deltaY{0.};
	uint32_t flags{0};

	MouseWheelEvent() { type = EventType::MouseWheel; }
};

enum class VirtualKey : uint32_t
{
	None = 0,
	Back,
	Tab,
	Clear,
	Return,
	Pause,
	Escape,
	Space,
	Next,
	End,
	Home,
	Left,
	Up,
	Right,
	Down,
	PageUp,
	PageDown,
	Select,
	Print,
	Enter,
	Snapshot,
	Insert,
	Delete,
	Help,
	NumPad0,
	NumPad1,
	NumPad2,
	NumPad3,
	NumPad4,
	NumPad5,
	NumPad6,
	NumPad7,
	NumPad8,
	NumPad9,
	Multiply,
	Add,
	Separator,
	Subtract,
	Decimal,
	Divide,
	F1,
	F2,
	F3,
	F4,
	F5,
	F6,
	F7,
	F8,
	F9,
	F10,
	F11,
	F12,
	NumLock,
	Scroll,
	ShiftModifier,
	ControlModifier,
	AltModifier,
	Equals,
};

struct KeyboardEvent : ModifierEvent
{
	// UTF-32 character, 0 for keys without one.
	char32_t character{0};
	VirtualKey virt{VirtualKey::None};
	bool isRepeat{false};

	KeyboardEvent(EventType t = EventType::KeyDown) { type = t; }
};

// Mouse event casts; nullptr when the event is of another kind.
MousePositionEvent* asMousePositionEvent(Event& event);
MouseEvent* asMouseEvent(Event& event);
MouseDownUpMoveEvent* asMouseDownUpMoveEvent(Event& event);
ModifierEvent* asModifierEvent(Event& event);
KeyboardEvent* asKeyboardEvent(Event& event);

// Classic button state from the event's modifiers: Shift to kShift, Control to
// kControl, Alt to kAlt, Super to kApple.
CButtonState buttonStateFromEventModifiers(const Modifiers& mods);
// The same plus the mouse buttons and kDoubleClick for a click count of 2.
CButtonState buttonStateFromMouseEvent(const MouseEvent& event);

} // namespace VSTGUI
