// The editor's window on X11: a child window of the window the host hands to
// IPlugView::attached ("X11EmbedWindowID"), driven only by the host's run loop.
//
// The X connection is opened when the frame is created (in attached) and
// closed when it closes (in removed); hosts create and discard views before
// they show one, and nothing here touches the display before that. Nothing is
// assumed about the parent: it may be a GTK window (Ardour), a framework's
// plain X11 child window (hosts built on JUCE) or an XEmbed socket. The window
// has the screen's root depth and visual whatever the parent's are.
//
// Size: the window has size x scale device pixels; events arrive in view units
// (device pixels / scale). Redraws are collected and drawn together on the
// next turn of the host's loop, into a pixmap whose changed parts are then
// copied to the window; an Expose only copies.
#pragma once

#include "ui/lib/cinvalidrectlist.h"
#include "ui/lib/platform/iplatformframe.h"
#include "ui/platform/x11/x11runloop.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace VSTGUI::X11 {

class BackBuffer;
class Connection;
class Keyboard;
class ClickCounter;

// What CFrame::open needs on X11 (pass a pointer to it as the config).
struct FrameConfig : IPlatformFrameConfig
{
	// The editor's run loop: the X connection is watched on it. The frame closes
	// it when the frame closes, which unregisters every timer made by it.
	SharedPointer<RunLoop> runLoop;
	// Device pixels per view unit (the host's content scale).
	double scaleFactor{1.};
};

class Frame final : public IPlatformFrame
{
public:
	// A window of `size` (view units) inside the X window `parent`; nullptr when
	// there is no display, the parent does not exist or the run loop is
	// missing or closed.
	static SharedPointer<Frame> create(IPlatformFrameCallback* callback, const CRect& size, uint32_t parent,
	                                   const FrameConfig& config);
	~Frame() noexcept override;

	// IPlatformFrame
	bool invalidRect(const CRect& rect) override;
	bool getSize(CRect& size) const override;
	bool setSize(const CRect& newSize) override;
	double getScaleFactor() const override { return scaleFactor; }
	bool getCurrentMousePosition(CPoint& mousePosition) const override;
	bool takeFocus() override;
	bool releaseFocus() override;
	void onFrameClosed() override;

	// Resizes the window to size x factor device pixels and redraws everything.
	bool setScaleFactor(double factor);

	bool isOpen() const { return connection != nullptr; }
	uint32_t getWindow() const { return window; }
	uint32_t getParentWindow() const { return parent; }
	RunLoop* getRunLoop() const { return runLoop; }

private:
	Frame(IPlatformFrameCallback* callback, const CRect& size, uint32_t parent, const FrameConfig& config);
	bool open();
	void close();

	// One turn of work on the host's loop: the events that arrived, then the
	// waiting redraws and copies.
	void runTurn();
	void wake();
	void drainWake();
	void handleEvent(const xcb_generic_event_t& event);
	void handleButtonPress(const xcb_generic_event_t& event);
	void handleButtonRelease(const xcb_generic_event_t& event);
	void handleMotion(const xcb_generic_event_t& event);
	void handleCrossing(const xcb_generic_event_t& event, bool enter);
	void handleKey(const xcb_generic_event_t& event, bool press);
	void handleClientMessage(const xcb_generic_event_t& event);
	void dispatch(Event& event);
	void drawAndCopy();
	bool resizeWindow();
	void selectKeyboard(bool keys);
	CPoint toViewUnits(int x, int y) const;
	uint16_t pixelWidth() const;
	uint16_t pixelHeight() const;

	IPlatformFrameCallback* callback;
	CRect size;
	double scaleFactor;
	uint32_t parent;
	SharedPointer<RunLoop> runLoop;

	std::unique_ptr<Connection> connection;
	std::unique_ptr<BackBuffer> backBuffer;
	std::unique_ptr<Keyboard> keyboard;
	std::unique_ptr<ClickCounter> clicks;
	uint32_t window{0};
	int wakeFD{-1};
	bool wakePending{false};
	bool windowDestroyed{false};
	bool keysSelected{false};
	// The window that had the keyboard before a text edit took it.
	uint32_t previousFocus{0};
	uint32_t lastEventTime{0};
	CInvalidRectList invalidRects;
	struct PixelRect
	{
		int x, y, width, height;
	};
	std::vector<PixelRect> exposedRects;
};

// Makes CFrame::open create X11 frames (for PlatformType::kX11EmbedWindowID
// with a FrameConfig). Safe to call from any thread, any number of times.
void installFrameFactory();

} // namespace VSTGUI::X11
