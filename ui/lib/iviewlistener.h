// Observers of a view's life: size, attachment, focus and deletion.
#pragma once

#include "ui/lib/vstguifwd.h"

namespace VSTGUI {

class IViewListener
{
public:
	virtual ~IViewListener() noexcept = default;
	virtual void viewSizeChanged(CView* view, const CRect& oldSize) = 0;
	virtual void viewAttached(CView* view) = 0;
	virtual void viewRemoved(CView* view) = 0;
	virtual void viewLostFocus(CView* view) = 0;
	virtual void viewTookFocus(CView* view) = 0;
	virtual void viewWillDelete(CView* view) = 0;
};

class ViewListenerAdapter : public IViewListener
{
public:
	void viewSizeChanged(CView*, const CRect&) override {}
	void viewAttached(CView*) override {}
	void viewRemoved(CView*) override {}
	void viewLostFocus(CView*) override {}
	void viewTookFocus(CView*) override {}
	void viewWillDelete(CView*) override {}
};

// Observes the mouse over a frame (tooltips use it).
class IMouseObserver
{
public:
	virtual ~IMouseObserver() noexcept = default;
	virtual void onMouseEntered(CView* view, CFrame* frame) = 0;
	virtual void onMouseExited(CView* view, CFrame* frame) = 0;
	// Sees every mouse event the frame gets, before its views; setting
	// `consumed` keeps it from them.
	virtual void onMouseEvent(MouseEvent& event, CFrame* frame) = 0;
};

} // namespace VSTGUI
