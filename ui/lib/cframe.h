// The root of a view tree. It owns the tree, the keyboard focus, the modal view
// (the about screen), the content scale, the timer factory of its editor and
// the rectangles still to be redrawn, and dispatches the platform's events.
//
// A frame is attached from birth, so views added to it can invalidate and find
// their frame without a window (off-screen drawing). Without a platform frame
// it keeps invalid rectangles itself until drawInvalidRects.
#pragma once

#include "ui/lib/cinvalidrectlist.h"
#include "ui/lib/cviewcontainer.h"
#include "ui/lib/iviewlistener.h"
#include "ui/lib/platform/iplatformframe.h"
#include "ui/lib/platform/iplatformtimer.h"

#include <optional>
#include <vector>

namespace VSTGUI {

// The editor a frame belongs to (the VST 3 editor implements it).
class VSTGUIEditorInterface
{
public:
	virtual ~VSTGUIEditorInterface() noexcept = default;
	virtual void doIdleStuff() {}
	virtual int32_t getKnobMode() const { return -1; }
	virtual void beginEdit(int32_t index) { (void)index; }
	virtual void endEdit(int32_t index) { (void)index; }
	virtual CFrame* getFrame() const { return frame; }

protected:
	CFrame* frame{nullptr};
};

using ModalViewSessionID = uint32_t;

class CFrame : public CViewContainer, public IPlatformFrameCallback
{
public:
	// Binds to the timer factory current on this thread (see
	// setPlatformTimerFactory). The frame's rectangle is moved to the origin.
	CFrame(const CRect& size, VSTGUIEditorInterface* editor);

	// Opens a window inside `systemWindow` through the platform frame factory.
	bool open(void* systemWindow, PlatformType systemWindowType = PlatformType::kDefaultNative,
	          IPlatformFrameConfig* config = nullptr);
	// Removes every view, closes the window and gives up the creator's reference.
	void close();
	bool isOpen() const { return platformFrame != nullptr; }
	IPlatformFrame* getPlatformFrame() const { return platformFrame; }

	VSTGUIEditorInterface* getEditor() const override { return editor; }

	// Resizes the frame (and its window).
	bool setSize(CCoord width, CCoord height);

	//--- focus: the focus view gets the keyboard events; giving a view the
	// focus asks the platform for the window's keyboard focus.
	void setFocusView(CView* view);
	CView* getFocusView() const { return focusView; }

	//--- modal view: while one is open, mouse and keyboard events go only to it
	// Adds `view` to the frame if it is not a child yet, taking over the
	// caller's reference (as addView). Nothing when it is already modal.
	std::optional<ModalViewSessionID> beginModalViewSession(CView* view);
	// Removes the view of that session from the frame.
	bool endModalViewSession(ModalViewSessionID sessionID);
	CView* getModalView() const;

	//--- scale: device pixels per view unit (1 or 2)
	double getScaleFactor() const { return scaleFactor; }

	//--- timers: the factory is made current while the frame dispatches events,
	// draws and idles, so timers made by views run on the editor's run loop. The
	// process default is not made current (it would hide an outer scope).
	IPlatformTimerFactory* getPlatformTimerFactory() const { return timerFactory; }
	void setPlatformTimerFactory(IPlatformTimerFactory* factory);

	//--- events (positions in frame coordinates)
	void dispatchEvent(Event& event) override;
	// Registers the views under the mouse and tells them and the observers
	// about enter and exit.
	void registerMouseObserver(IMouseObserver* observer);
	void unregisterMouseObserver(IMouseObserver* observer);
	bool getCurrentMouseLocation(CPoint& where) const;
	bool setCursor(CCursorType type);

	//--- redraw
	void invalidRect(const CRect& rect) override;
	void invalid() override;
	// Invalidates dirty views and lets the editor do its idle work.
	void idle();
	// Rectangles waiting to be redrawn (without a platform frame).
	const CInvalidRectList& getInvalidRects() const { return invalidRects; }
	// Draws and clears the waiting rectangles.
	void drawInvalidRects(CDrawContext* context);

	void onViewRemoved(CView* view);

	//--- IPlatformFrameCallback
	bool platformDrawRect(CDrawContext* context, const CRect& rect) override;
	void platformOnEvent(Event& event) override;
	void platformOnActivate(bool state) override;
	void platformScaleFactorChanged(double newScaleFactor) override;

	void drawRect(CDrawContext* context, const CRect& updateRect) override;
	bool removed(CView* parent) override;

protected:
	~CFrame() noexcept override;

private:
	struct ModalSession
	{
		SharedPointer<CView> view;
		ModalViewSessionID id;
	};

	void dispatchMouseDown(MouseDownEvent& event);
	void dispatchMouseMove(MouseMoveEvent& event);
	void dispatchMouseUp(MouseUpEvent& event);
	void dispatchMouseCancel(MouseCancelEvent& event);
	void dispatchMouseWheel(MouseWheelEvent& event);
	void dispatchKeyboard(KeyboardEvent& event);
	// While a modal view is open, a move or a wheel goes to it alone (when over it); false
	// without one.
	bool dispatchToModalView(MousePositionEvent& event);
	bool notifyMouseObservers(MouseEvent& event);
	void updateMouseViews(const MouseEvent& event);
	void clearMouseViews(const MouseEvent& event);

	// Makes the frame's timer factory current for its lifetime (unless it is
	// the process default).
	class TimerScope
	{
	public:
		explicit TimerScope(const CFrame& frame);
		~TimerScope() noexcept;
		TimerScope(const TimerScope&) = delete;
		TimerScope& operator=(const TimerScope&) = delete;

	private:
		std::optional<PlatformTimerFactoryScope> scope;
	};

	VSTGUIEditorInterface* editor;
	PlatformFramePtr platformFrame;
	PlatformTimerFactoryPtr timerFactory;
	SharedPointer<CView> focusView;
	std::vector<ModalSession> modalSessions;
	ModalViewSessionID nextModalSessionID{1};
	std::vector<SharedPointer<CView>> mouseViews;
	std::vector<IMouseObserver*> mouseObservers;
	CInvalidRectList invalidRects;
	CPoint lastMousePosition{-1., -1.};
	double scaleFactor{1.};
	bool mouseInside{false};
};

} // namespace VSTGUI
