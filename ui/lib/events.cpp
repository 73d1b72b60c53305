/*
 * Gives each event an id and lets callers test an event's type before downcasting it to the struct
 * that holds the wanted fields. It also turns new-style modifiers and mouse buttons into classic
 * CButtonState bits.
 */
#include "ui/lib/events.h"

#include <atomic>

namespace VSTGUI {

namespace {
// Starts at 1, so no constructed event keeps the field default of 0.
std::atomic<uint64_t> gNextEventID{1};
}

// Relaxed order still makes each fetch_add return a distinct value; it orders no other memory.
Event::Event() noexcept : id(gNextEventID.fetch_add(1, std::memory_order_relaxed)) {}

const Event& noEvent()
{
	// Built once, on the first call, with type Unknown; it is never consumed and always has the
	// same id.
	static const Event event;
	return event;
}

MousePositionEvent* asMousePositionEvent(Event& event)
{
	switch (event.type)
	{
		case EventType::MouseDown:
		case EventType::MouseMove:
		case EventType::MouseUp:
		case EventType::MouseEnter:
		case EventType::MouseExit:
		// Wheel events have a position but no button state, so only this cast accepts them.
		// MouseCancel derives straight from Event and is in none of these casts.
		case EventType::MouseWheel: return static_cast<MousePositionEvent*>(&event);
		default: return nullptr;
	}
}

MouseEvent* asMouseEvent(Event& event)
{
	switch (event.type)
	{
		case EventType::MouseDown:
		case EventType::MouseMove:
		case EventType::MouseUp:
		case EventType::MouseEnter:
		case EventType::MouseExit: return static_cast<MouseEvent*>(&event);
		default: return nullptr;
	}
}

MouseDownUpMoveEvent* asMouseDownUpMoveEvent(Event& event)
{
	switch (event.type)
	{
		case EventType::MouseDown:
		case EventType::MouseMove:
		case EventType::MouseUp: return static_cast<MouseDownUpMoveEvent*>(&event);
		default: return nullptr;
	}
}

// Every keyboard and mouse kind except cancel carries modifiers.
ModifierEvent* asModifierEvent(Event& event)
{
	switch (event.type)
	{
		case EventType::KeyDown:
		case EventType::KeyUp:
		case EventType::MouseEnter:
		case EventType::MouseExit:
		case EventType::MouseWheel:
		case EventType::MouseDown:
		case EventType::MouseMove:
		case EventType::MouseUp: return static_cast<ModifierEvent*>(&event);
		default: return nullptr;
	}
}

KeyboardEvent* asKeyboardEvent(Event& event)
{
	if (event.type == EventType::KeyDown || event.type == EventType::KeyUp)
		return static_cast<KeyboardEvent*>(&event);
	return nullptr;
}

CButtonState buttonStateFromEventModifiers(const Modifiers& mods)
{
	int32_t state = 0;
	if (mods.has(ModifierKey::Shift))
		state |= kShift;
	if (mods.has(ModifierKey::Control))
		state |= kControl;
	if (mods.has(ModifierKey::Alt))
		state |= kAlt;
	if (mods.has(ModifierKey::Super))
		state |= kApple;
	return CButtonState(state);
}

CButtonState buttonStateFromMouseEvent(const MouseEvent& event)
{
	// Starts from the modifier bits and adds one bit per held button.
	int32_t state = buttonStateFromEventModifiers(event.modifiers)();
	if (event.buttonState.has(MouseButton::Left))
		state |= kLButton;
	if (event.buttonState.has(MouseButton::Right))
		state |= kRButton;
	if (event.buttonState.has(MouseButton::Middle))
		state |= kMButton;
	if (event.buttonState.has(MouseButton::Fourth))
		state |= kButton4;
	if (event.buttonState.has(MouseButton::Fifth))
		state |= kButton5;
	// Only down, move and up events have clickCount; enter and exit share MouseEvent without it,
	// so the type test guards the cast. A double-click down with Shift and the left button gives
	// kShift | kLButton | kDoubleClick.
	if (event.type == EventType::MouseDown || event.type == EventType::MouseMove ||
	    event.type == EventType::MouseUp)
	{
		if (static_cast<const MouseDownUpMoveEvent&>(event).clickCount == 2)
			state |= kDoubleClick;
	}
	return CButtonState(state);
}

} // namespace VSTGUI
