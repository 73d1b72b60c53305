// Key presses of one X connection as the view layer's keyboard events, through
// the server's keyboard map (xkbcommon), so that every layout gives the right
// characters.
//
// A key gives `virt` when it is a named key (Return, Escape, BackSpace, Delete,
// the arrows, Home, End, Tab, the keypad, F1-F12, ...) and `character` when it
// stands for printable text; Space and the keypad's digits and operators give
// both. The character ignores Control and Alt (Control+A gives 'a' with the
// Control modifier), so views can tell shortcuts from text.
#pragma once

#include "ui/lib/events.h"

#include <cstdint>
#include <memory>
#include <set>

typedef struct xcb_connection_t xcb_connection_t;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace VSTGUI::X11 {

// The view layer's name of a keysym; None for keys without one.
VirtualKey virtualKeyFromKeysym(uint32_t keysym);
// The text a keysym stands for, or 0 for control and function keys.
char32_t characterFromKeysym(uint32_t keysym);

class Keyboard
{
public:
	// nullptr when the server offers no keyboard extension (then there are no
	// keyboard events).
	static std::unique_ptr<Keyboard> create(xcb_connection_t* connection);
	~Keyboard() noexcept;
	Keyboard(const Keyboard&) = delete;
	Keyboard& operator=(const Keyboard&) = delete;

	// Fills `event` (type, character, virt, modifiers, isRepeat) for a press or
	// release of `keycode` with the core event `state`. False when the key
	// gives neither a character nor a named key.
	bool translate(bool press, uint8_t keycode, uint16_t state, KeyboardEvent& event);
	// Reads the server's keyboard map again (after a mapping change).
	bool reload();
	// Forgets the held keys (the window lost the keyboard and misses releases).
	void releaseAllKeys() { keysDown.clear(); }

private:
	explicit Keyboard(xcb_connection_t* connection);
	bool load();

	xcb_connection_t* connection;
	xkb_context* context{nullptr};
	xkb_keymap* keymap{nullptr};
	xkb_state* state{nullptr};
	int32_t deviceID{-1};
	// Keys held down: a press of a held key is the server's auto-repeat.
	std::set<uint8_t> keysDown;
};

} // namespace VSTGUI::X11
