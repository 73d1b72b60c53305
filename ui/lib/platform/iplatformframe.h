// The window a frame lives in, as a platform provides it, and the frame's side
// of that connection. A platform layer (an X11 window, for instance) implements
// IPlatformFrame and an IPlatformFrameFactory; CFrame is the callback.
#pragma once

#include "ui/lib/crect.h"
#include "ui/lib/vstguibase.h"

namespace VSTGUI {

enum class PlatformType : int32_t
{
	kDefaultNative = -1,
	kHWND = 0,
	kWindowRef,
	kNSView,
	kUIView,
	kHWNDTopLevel,
	kX11EmbedWindowID,
};

class IPlatformFrameCallback
{
public:
	virtual ~IPlatformFrameCallback() noexcept = default;
	// `rect` in frame coordinates; the context is ready to draw there.
	virtual bool platformDrawRect(CDrawContext* context, const CRect& rect) = 0;
	// Mouse positions in frame coordinates.
	virtual void platformOnEvent(Event& event) = 0;
	virtual void platformOnActivate(bool state) = 0;
	virtual void platformScaleFactorChanged(double newScaleFactor) = 0;
};

// Settings of one platform layer, passed through CFrame::open (a run loop, ...).
class IPlatformFrameConfig
{
public:
	virtual ~IPlatformFrameConfig() noexcept = default;
};

class IPlatformFrame : public AtomicReferenceCounted
{
public:
	// Asks for `rect` (frame coordinates) to be redrawn soon.
	virtual bool invalidRect(const CRect& rect) = 0;
	virtual bool getSize(CRect& size) const = 0;
	virtual bool setSize(const CRect& newSize) = 0;
	// Device pixels per view unit (1 or 2).
	virtual double getScaleFactor() const = 0;

	virtual bool setMouseCursor(CCursorType type)
	{
		(void)type;
		return false;
	}
	virtual bool getCurrentMousePosition(CPoint& mousePosition) const
	{
		(void)mousePosition;
		return false;
	}
	// `rect` is the view's area in frame coordinates.
	virtual bool showTooltip(const CRect& rect, const char* utf8Text)
	{
		(void)rect;
		(void)utf8Text;
		return false;
	}
	virtual bool hideTooltip() { return false; }
	// Asks for the keyboard focus of the window system (a view took the focus).
	virtual bool takeFocus() { return false; }
	// Gives the keyboard back to where it was before takeFocus (no view has
	// the focus any more).
	virtual bool releaseFocus() { return false; }
	// Called by the frame when it closes; the platform stops calling back.
	virtual void onFrameClosed() {}
};

using PlatformFramePtr = SharedPointer<IPlatformFrame>;

class IPlatformFrameFactory
{
public:
	virtual ~IPlatformFrameFactory() noexcept = default;
	// nullptr when the window cannot be made.
	virtual PlatformFramePtr createFrame(IPlatformFrameCallback* frame, const CRect& size, void* parent,
	                                     PlatformType parentType, IPlatformFrameConfig* config) = 0;
};

// The factory CFrame::open uses; the platform layer sets it (nullptr: none).
void setPlatformFrameFactory(IPlatformFrameFactory* factory);
IPlatformFrameFactory* getPlatformFrameFactory();

} // namespace VSTGUI
