/*
 * Implements the base view: a rectangle in the parent's coordinates with a separate mouseable
 * area, drawing of its background bitmap, invalidation handed up to the parent, and dispatch of
 * events to the classic handlers, whose results become the event's consumed flag. Attributes are
 * byte vectors keyed by ID, and the tooltip text is stored as one of them. Attaching and removing
 * set the parent and frame pointers, and each change is reported to the registered listeners
 * through forEachListener.
 */
#include "ui/lib/cview.h"

#include "ui/lib/cbitmap.h"
#include "ui/lib/cdrawcontext.h"
#include "ui/lib/cframe.h"
#include "ui/lib/iviewlistener.h"

#include <cstring>

namespace VSTGUI {

CView::CView(const CRect& size_) : size(size_), mouseableArea(size_) {}

CView::~CView() noexcept = default;

void CView::beforeDelete()
{
	// Listeners hear viewWillDelete while the view is still intact.
	forEachListener([this](IViewListener* listener) { listener->viewWillDelete(this); });
}

//--- drawing and update ------------------------------------------------------

void CView::draw(CDrawContext* context)
{
	// getDrawBackground picks the disabled bitmap while the mouse is disabled, if one is set.
	if (auto* bitmap = getDrawBackground())
		bitmap->draw(context, getViewSize());
	setDirty(false);
}

void CView::drawRect(CDrawContext* context, const CRect& updateRect)
{
	(void)updateRect;
	// updateRect is ignored: the whole view is redrawn.
	draw(context);
}

void CView::invalidRect(const CRect& rect)
{
	// Only an attached, visible view with a parent passes the rectangle up, so a root, a hidden
	// view or a view with alpha 0 invalidates nothing.
	if (isAttached() && isVisible() && parentView)
		parentView->invalidRect(rect);
}

void CView::invalid()
{
	// The dirty flag is cleared because the area is handed up for redraw instead.
	setDirty(false);
	invalidRect(getViewSize());
}

void CView::setVisible(bool state)
{
	if (visible == state)
		return;
	// Order matters because invalidRect checks isVisible: when showing, the flag is set before
	// invalidating; when hiding, the area is invalidated while still visible and then cleared.
	// Otherwise the area would never be repainted.
	if (state)
	{
		visible = true;
		invalid();
	}
	else
	{
		invalid();
		visible = false;
	}
}

void CView::setAlphaValue(float alpha)
{
	// Clamped to 0..1: 1.3 becomes 1 and -0.2 becomes 0. Setting 1.5 on a view already at 1 then
	// returns early.
	alpha = alpha < 0.f ? 0.f : (alpha > 1.f ? 1.f : alpha);
	if (alpha == alphaValue)
		return;
	// Invalidate whether or not the view is visible before or after.
	if (isAttached() && visible && parentView)
		parentView->invalidRect(getViewSize());
	// The test above uses the flag `visible` rather than isVisible(), which is false at alpha 0
	// and would skip the repaint when a view fades in from 0.
	alphaValue = alpha;
}

void CView::setTransparency(bool state)
{
	if (transparent == state)
		return;
	transparent = state;
	setDirty(true);
}

//--- events ------------------------------------------------------------------

void CView::dispatchEvent(Event& event)
{
	// Key down and key up share one handler; other event types are dropped.
	switch (event.type)
	{
		case EventType::MouseDown: onMouseDownEvent(static_cast<MouseDownEvent&>(event)); break;
		case EventType::MouseMove: onMouseMoveEvent(static_cast<MouseMoveEvent&>(event)); break;
		case EventType::MouseUp: onMouseUpEvent(static_cast<MouseUpEvent&>(event)); break;
		case EventType::MouseCancel: onMouseCancelEvent(static_cast<MouseCancelEvent&>(event)); break;
		case EventType::MouseEnter: onMouseEnterEvent(static_cast<MouseEnterEvent&>(event)); break;
		case EventType::MouseExit: onMouseExitEvent(static_cast<MouseExitEvent&>(event)); break;
		case EventType::MouseWheel: onMouseWheelEvent(static_cast<MouseWheelEvent&>(event)); break;
		case EventType::KeyDown:
		case EventType::KeyUp: onKeyboardEvent(static_cast<KeyboardEvent&>(event)); break;
		default: break;
	}
}

namespace {
// Both "not handled" results leave the event unconsumed, so a container may offer it to other
// views.
bool handled(CMouseEventResult result)
{
	return result != kMouseEventNotHandled && result != kMouseEventNotImplemented;
}
} // namespace

void CView::onMouseDownEvent(MouseDownEvent& event)
{
	// The classic handlers take a non-const CPoint, so they get a copy; changes they make do not
	// reach the event.
	CPoint where(event.mousePosition);
	const auto result = onMouseDown(where, buttonStateFromMouseEvent(event));
	if (handled(result))
	{
		event.consumed = true;
		// Only this result tells containers to stop sending the moves and the release that follow
		// the press.
		if (result == kMouseDownEventHandledButDontNeedMovedOrUpEvents)
			event.ignoreFollowUpMoveAndUpEvents(true);
	}
}

void CView::onMouseMoveEvent(MouseMoveEvent& event)
{
	CPoint where(event.mousePosition);
	const auto result = onMouseMoved(where, buttonStateFromMouseEvent(event));
	if (handled(result))
	{
		event.consumed = true;
		if (result == kMouseMoveEventHandledButDontNeedMoreEvents)
			event.ignoreFollowUpMoveAndUpEvents(true);
	}
}

void CView::onMouseUpEvent(MouseUpEvent& event)
{
	CPoint where(event.mousePosition);
	if (handled(onMouseUp(where, buttonStateFromMouseEvent(event))))
		event.consumed = true;
}

void CView::onMouseCancelEvent(MouseCancelEvent& event)
{
	if (handled(onMouseCancel()))
		event.consumed = true;
}

void CView::onMouseEnterEvent(MouseEnterEvent& event)
{
	CPoint where(event.mousePosition);
	if (handled(onMouseEntered(where, buttonStateFromMouseEvent(event))))
		event.consumed = true;
}

void CView::onMouseExitEvent(MouseExitEvent& event)
{
	CPoint where(event.mousePosition);
	if (handled(onMouseExited(where, buttonStateFromMouseEvent(event))))
		event.consumed = true;
}

// Wheel and key events are never consumed by the base view.
void CView::onMouseWheelEvent(MouseWheelEvent& event)
{
	(void)event;
}

void CView::onKeyboardEvent(KeyboardEvent& event)
{
	(void)event;
}

CMouseEventResult CView::onMouseDown(CPoint&, const CButtonState&)
{
	// Each default classic handler reports not implemented, so the event stays unconsumed.
	return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseUp(CPoint&, const CButtonState&)
{
	return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseMoved(CPoint&, const CButtonState&)
{
	return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseCancel()
{
	return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseEntered(CPoint&, const CButtonState&)
{
	return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseExited(CPoint&, const CButtonState&)
{
	return kMouseEventNotImplemented;
}

bool CView::hitTest(const CPoint& where, const Event& event)
{
	(void)event;
	// Uses the mouseable area, not the view size; both are in the parent's coordinates.
	return getMouseableArea().pointInside(where);
}

void CView::setMouseEnabled(bool state)
{
	if (mouseEnabled == state)
		return;
	mouseEnabled = state;
	// Enabling and disabling only changes the drawing when a disabled background exists.
	if (disabledBackground)
		setDirty(true);
}

//--- size --------------------------------------------------------------------

void CView::setViewSize(const CRect& rect, bool doInvalid)
{
	if (rect == size)
		return;
	const CRect oldSize = size;
	if (doInvalid)
		invalid();
	// A mouseable area equal to the old size follows the resize; a custom area is only moved by
	// the origin shift. For size (0,0,100,50) with area (10,10,30,30) and new size (20,5,120,55),
	// the area becomes (30,15,50,35).
	if (mouseableArea == oldSize)
		mouseableArea = rect;
	else
		mouseableArea.offset(rect.left - oldSize.left, rect.top - oldSize.top);
	size = rect;
	// Invalidating before and after repaints both the old and the new rectangle.
	if (doInvalid)
		invalid();
	forEachListener([&](IViewListener* listener) { listener->viewSizeChanged(this, oldSize); });
}

CRect CView::getVisibleViewSize() const
{
	CRect visibleRect(size);
	CPoint offset;
	// Clips by each parent's own bounds (0,0,w,h) and then moves into the next parent's
	// coordinates. This stops at the root, whose coordinates are the frame's, and the summed
	// offset is undone at the end. For example, (10,10,200,50) in a 100x100 parent at (30,0) under
	// a large root gives (10,10,100,50).
	for (const CView* parent = parentView; parent; parent = parent->getParentView())
	{
		visibleRect.bound(CRect(0., 0., parent->getWidth(), parent->getHeight()));
		if (!parent->getParentView())
			break; // the root's coordinates are the frame's
		const CPoint origin = parent->getViewSize().getTopLeft();
		visibleRect.offset(origin);
		offset += origin;
	}
	return visibleRect.offsetInverse(offset);
}

CPoint& CView::localToFrame(CPoint& point) const
{
	// Adds the origin of each ancestor except the root. With parents at (30,0) and (5,5) below the
	// root, the point (1,1) becomes (36,6).
	for (const CView* parent = parentView; parent && parent->getParentView(); parent = parent->getParentView())
		point.offset(parent->getViewSize().getTopLeft());
	return point;
}

CPoint& CView::frameToLocal(CPoint& point) const
{
	// The reverse of localToFrame: the same ancestors' origins are subtracted.
	for (const CView* parent = parentView; parent && parent->getParentView(); parent = parent->getParentView())
		point.offsetInverse(parent->getViewSize().getTopLeft());
	return point;
}

//--- focus -------------------------------------------------------------------

void CView::looseFocus()
{
	// Focus changes only notify listeners.
	forEachListener([this](IViewListener* listener) { listener->viewLostFocus(this); });
}

void CView::takeFocus()
{
	forEachListener([this](IViewListener* listener) { listener->viewTookFocus(this); });
}

//--- attributes --------------------------------------------------------------

bool CView::getAttributeSize(CViewAttributeID id, uint32_t& outSize) const
{
	auto it = attributes.find(id);
	if (it == attributes.end())
		return false;
	outSize = static_cast<uint32_t>(it->second.size());
	return true;
}

bool CView::getAttribute(CViewAttributeID id, uint32_t inSize, void* outData, uint32_t& outSize) const
{
	auto it = attributes.find(id);
	// Fails if the ID is absent, if the buffer is smaller than the value, or if outData is null
	// for a non-empty value. An empty value succeeds with null outData and size 0, and outSize is
	// only written on success.
	if (it == attributes.end() || inSize < it->second.size() || (!outData && !it->second.empty()))
		return false;
	if (!it->second.empty())
		std::memcpy(outData, it->second.data(), it->second.size());
	outSize = static_cast<uint32_t>(it->second.size());
	return true;
}

bool CView::setAttribute(CViewAttributeID id, uint32_t inSize, const void* inData)
{
	// A zero size with null data stores an empty value, so the attribute exists. Any existing
	// value is replaced.
	if (inSize > 0 && !inData)
		return false;
	const auto* bytes = static_cast<const uint8_t*>(inData);
	attributes[id].assign(bytes, bytes + inSize);
	return true;
}

bool CView::removeAttribute(CViewAttributeID id)
{
	return attributes.erase(id) > 0;
}

void CView::setTooltipText(UTF8StringPtr text)
{
	// The terminating zero is stored: "abc" takes 4 bytes.
	if (!text || !*text)
		removeAttribute(kCViewTooltipAttribute);
	else
		setAttribute(kCViewTooltipAttribute, static_cast<uint32_t>(std::strlen(text) + 1), text);
}

std::string CView::getTooltipText() const
{
	auto it = attributes.find(kCViewTooltipAttribute);
	if (it == attributes.end() || it->second.empty())
		return {};
	const auto& bytes = it->second;
	size_t length = bytes.size();
	// All trailing zero bytes are stripped, so the terminator added by setTooltipText never
	// appears in the returned text; zero bytes before the end are kept.
	while (length > 0 && bytes[length - 1] == 0)
		--length;
	return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

//--- background --------------------------------------------------------------

void CView::setBackground(CBitmap* bitmap)
{
	background = bitmap;
	setDirty(true);
}

void CView::setDisabledBackground(CBitmap* bitmap)
{
	disabledBackground = bitmap;
	setDirty(true);
}

CBitmap* CView::getDrawBackground() const
{
	if (disabledBackground && !getMouseEnabled())
		return disabledBackground;
	return background;
}

//--- attaching ---------------------------------------------------------------

bool CView::attached(CView* parent)
{
	// Fails if already attached or if the parent is null. The frame is copied from the parent, so
	// the parent must already have its frame.
	if (attachedFlag || !parent)
		return false;
	parentView = parent;
	parentFrame = parent->getFrame();
	attachedFlag = true;
	forEachListener([this](IViewListener* listener) { listener->viewAttached(this); });
	return true;
}

bool CView::removed(CView* parent)
{
	(void)parent;
	if (!attachedFlag)
		return false;
	// The frame hears of the removal first, and the listeners next, while the view still has its
	// parent and frame. A frame removing itself is skipped.
	if (parentFrame && parentFrame != static_cast<CView*>(this))
		parentFrame->onViewRemoved(this);
	forEachListener([this](IViewListener* listener) { listener->viewRemoved(this); });
	parentView = nullptr;
	parentFrame = nullptr;
	attachedFlag = false;
	return true;
}

void CView::setAttachedRoot(CFrame* frame)
{
	// There is no parentView, so invalidRect on the root passes nothing further up.
	parentFrame = frame;
	attachedFlag = true;
}

VSTGUIEditorInterface* CView::getEditor() const
{
	return parentFrame ? parentFrame->getEditor() : nullptr;
}

void CView::registerViewListener(IViewListener* listener)
{
	// Null and duplicate listeners are ignored.
	if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
		listeners.push_back(listener);
}

void CView::unregisterViewListener(IViewListener* listener)
{
	// Removing an absent listener does nothing; forEachListener skips listeners removed during a
	// notification.
	listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

} // namespace VSTGUI
