// The test's own client on the private X server: it reads a window's pixels,
// draws over them as another client would, and makes input with XTest, the
// way a user's mouse and keyboard reach the editor's window.
#pragma once

#include "ui/lib/ccolor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace VSTGUI::test {

// An X window ID (Xlib's Window), without Xlib's macros in the tests.
using Window = unsigned long;

class XProbe
{
public:
	// nullptr when the display cannot be opened or lacks XTest.
	static std::unique_ptr<XProbe> open(const std::string& displayName);
	~XProbe();
	XProbe(const XProbe&) = delete;
	XProbe& operator=(const XProbe&) = delete;

	struct Image
	{
		int width{0};
		int height{0};
		std::vector<uint32_t> pixels; // 0x00RRGGBB
		CColor at(int x, int y) const;
		bool writePNG(const std::string& path) const;
	};
	// What the window shows now (device pixels).
	Image capture(Window window);

	// Input through XTest. Positions in device pixels relative to `window`.
	void moveTo(Window window, int x, int y);
	void button(unsigned int button, bool press);
	void click(unsigned int button);
	void key(unsigned long keysym, bool press);
	void tap(unsigned long keysym);

	// Paints over part of a window (as another client); a redraw must bring the
	// picture back.
	void fill(Window window, int x, int y, int width, int height, uint32_t rgb);
	// Makes the server send Expose events for part of a window.
	void expose(Window window, int x, int y, int width, int height);

	// Listens for key presses that reach `window` (a host's window, say).
	void listenForKeys(Window window);
	// Key presses heard since listenForKeys.
	int keyPressesHeard();

	// A mapped top-level window of this client: an XEmbed embedder, say.
	Window createWindow(int width, int height);
	// Sends an XEmbed message to `window`, as an embedder does.
	void sendXEmbed(Window window, long message, long data1 = 0, long data2 = 0);
	// The XEmbed messages that reached this client's windows, in order.
	std::vector<long> xembedMessagesHeard();
	// The _XEMBED_INFO property of `window` (version, flags); empty when missing.
	std::vector<unsigned long> xembedInfo(Window window);

	// Which window has the keyboard (PointerRoot is 1).
	Window inputFocus();
	// Gives the keyboard to `window`, as a window manager does for a host's window.
	void setInputFocus(Window window);
	// A mapped top-level window with a 32-bit visual (ARGB); 0 when the server has none.
	Window createDeepWindow(int width, int height);
	void destroyWindow(Window window);
	// Waits until the server has handled every request of this client.
	void sync();

private:
	explicit XProbe(Display* display);
	void readEvents();

	Display* display;
	int keyPresses{0};
	std::vector<long> xembedMessages;
};

} // namespace VSTGUI::test
