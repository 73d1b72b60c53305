/*
 * Turns X key events into the view layer's keyboard events. Keyboard::create sets up the XKB
 * extension and loads the server's keymap into an xkbcommon state. translate feeds each event's
 * core state into that state, reads one keysym and passes it through the two free lookups:
 * virtualKeyFromKeysym for named keys and characterFromKeysym for text. The set of held keycodes
 * is the only state that changes from event to event, and it is what marks auto-repeats.
 */
#include "ui/platform/x11/x11keyboard.h"

#include "ui/platform/x11/x11mouseinput.h"

// The XKB protocol header names a member "explicit"; C++ reserves that word.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <utility>

namespace VSTGUI::X11 {

// A linear scan over a fixed table where the first match wins. Keypad navigation keysyms share the
// main keys' names (KP_Home and Home both give Home), and ISO_Left_Tab also gives Tab.
VirtualKey virtualKeyFromKeysym(uint32_t keysym)
{
	struct Entry
	{
		uint32_t keysym;
		VirtualKey key;
	};
	static constexpr Entry table[] = {
	    {XKB_KEY_BackSpace, VirtualKey::Back},
	    {XKB_KEY_Tab, VirtualKey::Tab},
	    {XKB_KEY_ISO_Left_Tab, VirtualKey::Tab},
	    {XKB_KEY_Clear, VirtualKey::Clear},
	    {XKB_KEY_Return, VirtualKey::Return},
	    {XKB_KEY_Pause, VirtualKey::Pause},
	    {XKB_KEY_Escape, VirtualKey::Escape},
	    {XKB_KEY_space, VirtualKey::Space},
	    {XKB_KEY_End, VirtualKey::End},
	    {XKB_KEY_Home, VirtualKey::Home},
	    {XKB_KEY_Left, VirtualKey::Left},
	    {XKB_KEY_Up, VirtualKey::Up},
	    {XKB_KEY_Right, VirtualKey::Right},
	    {XKB_KEY_Down, VirtualKey::Down},
	    {XKB_KEY_Page_Up, VirtualKey::PageUp},
	    {XKB_KEY_Page_Down, VirtualKey::PageDown},
	    {XKB_KEY_Select, VirtualKey::Select},
	    {XKB_KEY_Print, VirtualKey::Print},
	    {XKB_KEY_KP_Enter, VirtualKey::Enter},
	    {XKB_KEY_Insert, VirtualKey::Insert},
	    {XKB_KEY_Delete, VirtualKey::Delete},
	    {XKB_KEY_Help, VirtualKey::Help},
	    {XKB_KEY_KP_0, VirtualKey::NumPad0},
	    {XKB_KEY_KP_1, VirtualKey::NumPad1},
	    {XKB_KEY_KP_2, VirtualKey::NumPad2},
	    {XKB_KEY_KP_3, VirtualKey::NumPad3},
	    {XKB_KEY_KP_4, VirtualKey::NumPad4},
	    {XKB_KEY_KP_5, VirtualKey::NumPad5},
	    {XKB_KEY_KP_6, VirtualKey::NumPad6},
	    {XKB_KEY_KP_7, VirtualKey::NumPad7},
	    {XKB_KEY_KP_8, VirtualKey::NumPad8},
	    {XKB_KEY_KP_9, VirtualKey::NumPad9},
	    {XKB_KEY_KP_Multiply, VirtualKey::Multiply},
	    {XKB_KEY_KP_Add, VirtualKey::Add},
	    {XKB_KEY_KP_Separator, VirtualKey::Separator},
	    {XKB_KEY_KP_Subtract, VirtualKey::Subtract},
	    {XKB_KEY_KP_Decimal, VirtualKey::Decimal},
	    {XKB_KEY_KP_Divide, VirtualKey::Divide},
	    {XKB_KEY_KP_Equal, VirtualKey::Equals},
	    {XKB_KEY_KP_Home, VirtualKey::Home},
	    {XKB_KEY_KP_End, VirtualKey::End},
	    {XKB_KEY_KP_Left, VirtualKey::Left},
	    {XKB_KEY_KP_Up, VirtualKey::Up},
	    {XKB_KEY_KP_Right, VirtualKey::Right},
	    {XKB_KEY_KP_Down, VirtualKey::Down},
	    {XKB_KEY_KP_Page_Up, VirtualKey::PageUp},
	    {XKB_KEY_KP_Page_Down, VirtualKey::PageDown},
	    {XKB_KEY_KP_Insert, VirtualKey::Insert},
	    {XKB_KEY_KP_Delete, VirtualKey::Delete},
	    {XKB_KEY_F1, VirtualKey::F1},
	    {XKB_KEY_F2, VirtualKey::F2},
	    {XKB_KEY_F3, VirtualKey::F3},
	    {XKB_KEY_F4, VirtualKey::F4},
	    {XKB_KEY_F5, VirtualKey::F5},
	    {XKB_KEY_F6, VirtualKey::F6},
	    {XKB_KEY_F7, VirtualKey::F7},
	    {XKB_KEY_F8, VirtualKey::F8},
	    {XKB_KEY_F9, VirtualKey::F9},
	    {XKB_KEY_F10, VirtualKey::F10},
	    {XKB_KEY_F11, VirtualKey::F11},
	    {XKB_KEY_F12, VirtualKey::F12},
	    {XKB_KEY_Num_Lock, VirtualKey::NumLock},
	    {XKB_KEY_Scroll_Lock, VirtualKey::Scroll},
	    {XKB_KEY_Shift_L, VirtualKey::ShiftModifier},
	    {XKB_KEY_Shift_R, VirtualKey::ShiftModifier},
	    {XKB_KEY_Control_L, VirtualKey::ControlModifier},
	    {XKB_KEY_Control_R, VirtualKey::ControlModifier},
	    {XKB_KEY_Alt_L, VirtualKey::AltModifier},
	    {XKB_KEY_Alt_R, VirtualKey::AltModifier},
	};
	for (const auto& entry : table)
		if (entry.keysym == keysym)
			return entry.key;
	// Letters, digits and other text keys are not listed and give None; they reach views through
	// characterFromKeysym instead.
	return VirtualKey::None;
}

char32_t characterFromKeysym(uint32_t keysym)
{
	// Works on the keysym alone, not on the xkb state, so Control never turns a letter into a
	// control code. Keysyms without text give 0 here, and those that map to C0 controls, DEL or C1
	// controls are cut below. Example: BackSpace maps to U+0008 and Escape to U+001B, so both give
	// 0 and only a virtual key.
	const uint32_t utf32 = xkb_keysym_to_utf32(keysym);
	if (utf32 < 0x20 || (utf32 >= 0x7f && utf32 < 0xa0))
		return 0;
	return static_cast<char32_t>(utf32);
}

//------------------------------------------------------------------------------
std::unique_ptr<Keyboard> Keyboard::create(xcb_connection_t* connection)
{
	// A null connection, or a server without a usable XKB version, gives no Keyboard.
	if (!connection)
		return nullptr;
	if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
	                                 XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
		return nullptr;
	std::unique_ptr<Keyboard> keyboard(new Keyboard(connection));
	// A keymap that cannot be read drops the whole object, so every Keyboard handed out has a
	// non-null state for translate.
	if (!keyboard->load())
		return nullptr;
	// Held keys repeat as presses alone, so a repeat is a press of a key that is down.
	auto cookie = xcb_xkb_per_client_flags_unchecked(connection, XCB_XKB_ID_USE_CORE_KBD,
	                                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
	                                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0);
	// The reply is never read; discarding it lets xcb drop it instead of keeping it queued.
	xcb_discard_reply(connection, cookie.sequence);
	return keyboard;
}

Keyboard::Keyboard(xcb_connection_t* connection_) : connection(connection_) {}

Keyboard::~Keyboard() noexcept
{
	if (state)
		xkb_state_unref(state);
	if (keymap)
		xkb_keymap_unref(keymap);
	if (context)
		xkb_context_unref(context);
}

// The context is made once and kept across reloads. The new keymap and state are built in full
// before the old ones are released, so a failed reload leaves the previous map working.
bool Keyboard::load()
{
	if (!context)
		context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
	if (!context)
		return false;
	deviceID = xkb_x11_get_core_keyboard_device_id(connection);
	if (deviceID < 0)
		return false;
	auto* newKeymap = xkb_x11_keymap_new_from_device(context, connection, deviceID, XKB_KEYMAP_COMPILE_NO_FLAGS);
	if (!newKeymap)
		return false;
	auto* newState = xkb_state_new(newKeymap);
	if (!newState)
	{
		xkb_keymap_unref(newKeymap);
		return false;
	}
	if (state)
		xkb_state_unref(state);
	if (keymap)
		xkb_keymap_unref(keymap);
	keymap = newKeymap;
	state = newState;
	return true;
}

bool Keyboard::reload()
{
	return load();
}

bool Keyboard::translate(bool press, uint8_t keycode, uint16_t coreState, KeyboardEvent& event)
{
	// The core state carries the modifiers (low byte) and the layout group
	// (bits 13 and 14) that were in effect for this key.
	xkb_state_update_mask(state, coreState & 0xff, 0, 0, 0, 0, (coreState >> 13) & 3);
	// The mask update above replaces the whole mask from this event alone, so earlier events leave
	// nothing behind; the group goes in as the locked layout. A key with several keysyms, or none,
	// yields NoSymbol, which gives neither a virtual key nor a character, so translate returns
	// false.
	const xkb_keysym_t keysym = xkb_state_key_get_one_sym(state, keycode);

	event.type = press ? EventType::KeyDown : EventType::KeyUp;
	event.virt = virtualKeyFromKeysym(keysym);
	event.character = characterFromKeysym(keysym);
	event.modifiers = modifiersFromState(coreState);
	// Example: pressing A inserts its keycode and isRepeat is false. The server's repeats come as
	// further presses with no releases between them; they find the keycode already in the set and
	// are marked as repeats. The release erases it.
	if (press)
		event.isRepeat = !keysDown.insert(keycode).second;
	else
		keysDown.erase(keycode);
	return event.virt != VirtualKey::None || event.character != 0;
}

} // namespace VSTGUI::X11
