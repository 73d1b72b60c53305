/*
 * Implements the root view container: it opens and closes the platform window, routes platform
 * events to views, and tracks keyboard focus, a stack of modal sessions and the chain of views
 * under the mouse. Events and draws arrive through platformOnEvent and platformDrawRect, which,
 * like open and idle, run inside a TimerScope so timers made by views bind to this frame's
 * factory. The newest modal session receives mouse and keyboard input, and onViewRemoved purges a
 * removed view from the focus, the mouse chain and the sessions. Invalidated rectangles go to the
 * window, or collect until drawInvalidRects when there is none.
 */
#include "ui/lib/cframe.h"

#include "ui/lib/cdrawcontext.h"

#include <algorithm>

namespace VSTGUI {

namespace {
// Returns a copy moved to the origin with its size kept: (10, 20, 110, 220) becomes (0, 0, 100,
// 200).
CRect atOrigin(CRect rect)
{
	return rect.originize();
}
} // namespace

// The frame's own rectangle starts at the origin: frame coordinates are its
// local coordinates.
CFrame::CFrame(const CRect& frameSize, VSTGUIEditorInterface* editor_)
: CViewContainer(atOrigin(frameSize)), editor(editor_), timerFactory(&getCurrentPlatformTimerFactory())
{
	// The frame is its own attached root from construction, so views added before open can already
	// invalidate and reach their frame.
	setAttachedRoot(this);
}

// Drops the session, mouse-chain and focus references before removing the children; the focus is
// cleared directly, so no view gets looseFocus here.
CFrame::~CFrame() noexcept
{
	modalSessions.clear();
	mouseViews.clear();
	focusView = nullptr;
	removeAll(true);
	if (platformFrame)
		platformFrame->onFrameClosed();
}

bool CFrame::open(void* systemWindow, PlatformType systemWindowType, IPlatformFrameConfig* config)
{
	// Fails when already open, when no platform frame factory exists, or when the platform frame
	// cannot be created.
	if (platformFrame)
		return false;
	auto* factory = getPlatformFrameFactory();
	if (!factory)
		return false;
	TimerScope scope(*this);
	platformFrame = factory->createFrame(this, getViewSize(), systemWindow, systemWindowType, config);
	if (!platformFrame)
		return false;
	scaleFactor = platformFrame->getScaleFactor();
	invalid();
	return true;
}

void CFrame::close()
{
	modalSessions.clear();
	mouseViews.clear();
	// Unlike the destructor, this goes through setFocusView, so the focus view loses focus
	// normally and the window gives the keyboard back.
	setFocusView(nullptr);
	removeAll(true);
	if (platformFrame)
	{
		platformFrame->onFrameClosed();
		platformFrame = nullptr;
	}
	// Gives up the creator's reference; the frame may be destroyed here, so nothing may use its
	// members after this call.
	forget();
}

bool CFrame::setSize(CCoord width, CCoord height)
{
	// Non-positive sizes fail; an unchanged size succeeds without invalidating anything.
	if (width <= 0. || height <= 0.)
		return false;
	const CRect newSize(0., 0., width, height);
	if (newSize == getViewSize())
		return true;
	setViewSize(newSize, false);
	if (platformFrame)
		platformFrame->setSize(newSize);
	invalid();
	return true;
}

void CFrame::setPlatformTimerFactory(IPlatformTimerFactory* factory)
{
	timerFactory = factory ? factory : &getDefaultPlatformTimerFactory();
}

CFrame::TimerScope::TimerScope(const CFrame& frame)
{
	// Left empty for the default factory so that an enclosing scope stays in effect.
	if (frame.timerFactory.get() != &getDefaultPlatformTimerFactory())
		scope.emplace(frame.timerFactory);
}

CFrame::TimerScope::~TimerScope() noexcept = default;

//--- focus -------------------------------------------------------------------

void CFrame::setFocusView(CView* view)
{
	if (view == focusView.get())
		return;
	// Views of another frame are ignored; the frame itself may take the focus.
	if (view && view != this && view->getFrame() != this)
		return;
	// Holds the old view alive while its looseFocus runs, which may remove it from the tree.
	SharedPointer<CView> old = focusView;
	focusView = view;
	if (old)
		old->looseFocus();
	// looseFocus may have moved the focus on.
	if (view && focusView == view)
	{
		// Keys reach a view only while the window has the keyboard.
		if (platformFrame)
			platformFrame->takeFocus();
		view->takeFocus();
	}
	// Without a focused view the window gives the keyboard back, so the host
	// keeps its shortcuts.
	else if (!focusView && old && platformFrame)
		platformFrame->releaseFocus();
}

//--- modal view --------------------------------------------------------------

std::optional<ModalViewSessionID> CFrame::beginModalViewSession(CView* view)
{
	if (!view)
		return std::nullopt;
	for (const auto& session : modalSessions)
		if (session.view == view)
			return std::nullopt;
	if (!isChild(view))
	{
		if (!addView(view))
			return std::nullopt;
	}
	// Mouse tracking and focus outside the modal view end here.
	if (getMouseDownView() && getMouseDownView() != view)
	{
		MouseCancelEvent cancel;
		onMouseCancelEvent(cancel);
	}
	// Focus survives only on or inside the modal view; a modal view that is not a container keeps
	// no other view focused.
	if (focusView && focusView != view)
	{
		auto* container = view->asViewContainer();
		if (!container || !container->isChild(focusView, true))
			setFocusView(nullptr);
	}
	// Identifiers count up from 1; the newest session is last in the list and is the modal view.
	const ModalViewSessionID id = nextModalSessionID++;
	modalSessions.push_back({view, id});
	view->invalid();
	return id;
}

bool CFrame::endModalViewSession(ModalViewSessionID sessionID)
{
	auto it = std::find_if(modalSessions.begin(), modalSessions.end(),
	                       [&](const ModalSession& s) { return s.id == sessionID; });
	if (it == modalSessions.end())
		return false;
	// Keeps the view alive across erase and removal; ending a session that is not the newest
	// leaves the newest one modal.
	SharedPointer<CView> view = it->view;
	modalSessions.erase(it);
	removeView(view, true);
	return true;
}

CView* CFrame::getModalView() const
{
	return modalSessions.empty() ? nullptr : modalSessions.back().view.get();
}

//--- events ------------------------------------------------------------------

void CFrame::platformOnEvent(Event& event)
{
	dispatchEvent(event);
}

void CFrame::dispatchEvent(Event& event)
{
	// Timers made by handlers run on this editor's run loop.
	TimerScope scope(*this);
	// Keeps the frame alive while handlers run, even if one of them closes it.
	SharedPointer<CFrame> guard(this);
	switch (event.type)
	{
		case EventType::MouseDown: dispatchMouseDown(static_cast<MouseDownEvent&>(event)); break;
		case EventType::MouseMove: dispatchMouseMove(static_cast<MouseMoveEvent&>(event)); break;
		case EventType::MouseUp: dispatchMouseUp(static_cast<MouseUpEvent&>(event)); break;
		case EventType::MouseCancel: dispatchMouseCancel(static_cast<MouseCancelEvent&>(event)); break;
		case EventType::MouseWheel: dispatchMouseWheel(static_cast<MouseWheelEvent&>(event)); break;
		case EventType::MouseEnter:
		{
			auto& enter = static_cast<MouseEnterEvent&>(event);
			lastMousePosition = enter.mousePosition;
			updateMouseViews(enter);
			break;
		}
		case EventType::MouseExit:
		{
			// The mouse left the window.
			auto& exit = static_cast<MouseExitEvent&>(event);
			clearMouseViews(exit);
			break;
		}
		case EventType::KeyDown:
		case EventType::KeyUp: dispatchKeyboard(static_cast<KeyboardEvent&>(event)); break;
		default: break;
	}
}

bool CFrame::notifyMouseObservers(MouseEvent& event)
{
	// Iterates a copy so observers may unregister during the callback; the first observer to
	// consume the event hides it from the rest and from the views.
	auto observers = mouseObservers;
	for (auto* observer : observers)
	{
		observer->onMouseEvent(event, this);
		if (event.consumed)
			return true;
	}
	return false;
}

void CFrame::dispatchMouseDown(MouseDownEvent& event)
{
	lastMousePosition = event.mousePosition;
	if (notifyMouseObservers(event))
		return;
	setMouseDownView(nullptr);
	// A click outside the focus view takes the focus away (ends text editing).
	if (focusView && focusView != this)
	{
		CPoint where(event.mousePosition);
		focusView->frameToLocal(where);
		if (!focusView->getViewSize().pointInside(where))
			setFocusView(nullptr);
	}
	// While a modal view exists the press goes only to it, and a press outside it is swallowed.
	if (auto* modal = getModalView())
	{
		SharedPointer<CView> view(modal);
		if (view->isVisible() && view->getMouseEnabled())
		{
			view->dispatchEvent(event);
			// The modal view is recorded for the follow-up moves and release only when it consumed
			// the press, wants them, and is a direct child.
			if (event.consumed && !event.ignoreFollowUpMoveAndUpEvents() && view->getParentView() == this)
				setMouseDownView(view);
		}
		return;
	}
	CViewContainer::onMouseDownEvent(event);
}

void CFrame::dispatchMouseMove(MouseMoveEvent& event)
{
	lastMousePosition = event.mousePosition;
	if (notifyMouseObservers(event))
		return;
	// During a drag the views under the mouse are not updated and the modal check is skipped; the
	// container forwards the move.
	if (getMouseDownView())
	{
		CViewContainer::onMouseMoveEvent(event);
		return;
	}
	updateMouseViews(event);
	if (dispatchToModalView(event))
		return;
	CViewContainer::onMouseMoveEvent(event);
}

bool CFrame::dispatchToModalView(MousePositionEvent& event)
{
	auto* modal = getModalView();
	if (!modal)
		return false;
	SharedPointer<CView> view(modal);
	if (view->isVisible() && view->getMouseEnabled() && view->hitTest(event.mousePosition, event))
		view->dispatchEvent(event);
	// Returns true whenever a modal view exists, hit or not, so the caller never passes the event
	// to other views.
	return true;
}

void CFrame::dispatchMouseUp(MouseUpEvent& event)
{
	lastMousePosition = event.mousePosition;
	if (notifyMouseObservers(event))
		return;
	CViewContainer::onMouseUpEvent(event);
	// The chain is rebuilt after the release because a drag suppresses enter and exit updates.
	updateMouseViews(event);
}

void CFrame::dispatchMouseCancel(MouseCancelEvent& event)
{
	CViewContainer::onMouseCancelEvent(event);
}

void CFrame::dispatchMouseWheel(MouseWheelEvent& event)
{
	lastMousePosition = event.mousePosition;
	if (dispatchToModalView(event))
		return;
	CViewContainer::onMouseWheelEvent(event);
}

void CFrame::dispatchKeyboard(KeyboardEvent& event)
{
	// The focus view sees keys first; unconsumed keys go to the modal view unless it is the focus
	// view, which would otherwise get them twice.
	if (focusView)
	{
		SharedPointer<CView> view = focusView;
		view->dispatchEvent(event);
		if (event.consumed)
			return;
	}
	if (auto* modal = getModalView(); modal && modal != focusView.get())
	{
		SharedPointer<CView> view(modal);
		view->dispatchEvent(event);
	}
}

void CFrame::updateMouseViews(const MouseEvent& event)
{
	// The chain of mouse-enabled views under the mouse, outermost first.
	std::vector<SharedPointer<CView>> chain;
	CPoint where(event.mousePosition);
	CView* current = this;
	// With a modal view the chain starts at it, so views outside it are never entered, and it
	// stays empty if the modal view is not hit; without one, the frame itself is not in the chain.
	if (auto* modal = getModalView())
	{
		current = nullptr;
		if (modal->isVisible() && modal->getMouseEnabled() && modal->hitTest(where, event))
		{
			chain.emplace_back(modal);
			current = modal;
			where.offsetInverse(modal->getViewSize().getTopLeft());
		}
	}
	while (current)
	{
		auto* container = current->asViewContainer();
		if (!container)
			break;
		CView* hit = nullptr;
		const auto& views = container->getChildren();
		// Children are checked from last to first, so the last added of overlapping children wins.
		for (auto it = views.rbegin(); it != views.rend(); ++it)
		{
			CView* child = it->get();
			if (child->isVisible() && child->getMouseEnabled() && child->hitTest(where, event))
			{
				hit = child;
				break;
			}
		}
		if (!hit)
			break;
		// Records the hit and moves the point into its coordinates for the next level: (50, 40)
		// over a child at (10, 10) becomes (40, 30).
		chain.emplace_back(hit);
		where.offsetInverse(hit->getViewSize().getTopLeft());
		current = hit;
	}

	auto contains = [](const std::vector<SharedPointer<CView>>& list, CView* view) {
		return std::find(list.begin(), list.end(), view) != list.end();
	};
	auto old = mouseViews;
	mouseViews = chain;
	// Exits go innermost first, then enters outermost first; views in both chains get neither
	// event, and each view is told before the observers.
	for (auto it = old.rbegin(); it != old.rend(); ++it)
	{
		if (contains(chain, *it))
			continue;
		CPoint local(event.mousePosition);
		(*it)->frameToLocal(local);
		MouseExitEvent exitEvent(local, event.buttonState, event.modifiers);
		(*it)->dispatchEvent(exitEvent);
		for (auto* observer : std::vector<IMouseObserver*>(mouseObservers))
			observer->onMouseExited(*it, this);
	}
	for (auto& view : chain)
	{
		if (contains(old, view))
			continue;
		CPoint local(event.mousePosition);
		view->frameToLocal(local);
		MouseEnterEvent enterEvent(local, event.buttonState, event.modifiers);
		view->dispatchEvent(enterEvent);
		for (auto* observer : std::vector<IMouseObserver*>(mouseObservers))
			observer->onMouseEntered(view, this);
	}
}

void CFrame::clearMouseViews(const MouseEvent& event)
{
	// Moving and then clearing leaves the member empty before any handler runs, so re-entrant
	// updates start from nothing.
	auto old = std::move(mouseViews);
	mouseViews.clear();
	for (auto it = old.rbegin(); it != old.rend(); ++it)
	{
		CPoint local(event.mousePosition);
		(*it)->frameToLocal(local);
		MouseExitEvent exitEvent(local, event.buttonState, event.modifiers);
		(*it)->dispatchEvent(exitEvent);
		for (auto* observer : std::vector<IMouseObserver*>(mouseObservers))
			observer->onMouseExited(*it, this);
	}
}

void CFrame::registerMouseObserver(IMouseObserver* observer)
{
	if (observer && std::find(mouseObservers.begin(), mouseObservers.end(), observer) == mouseObservers.end())
		mouseObservers.push_back(observer);
}

void CFrame::unregisterMouseObserver(IMouseObserver* observer)
{
	mouseObservers.erase(std::remove(mouseObservers.begin(), mouseObservers.end(), observer), mouseObservers.end());
}

bool CFrame::getCurrentMouseLocation(CPoint& where) const
{
	// Prefers the platform's live position, otherwise the last event position, and reports whether
	// it lies in the frame; before any mouse event that is (-1, -1), so the result is false.
	if (platformFrame && platformFrame->getCurrentMousePosition(where))
		return true;
	where = lastMousePosition;
	return getViewSize().pointInside(where);
}

bool CFrame::setCursor(CCursorType type)
{
	return platformFrame ? platformFrame->setMouseCursor(type) : false;
}

//--- redraw ------------------------------------------------------------------

void CFrame::invalidRect(const CRect& rect)
{
	// Clipped to the frame, and dropped when empty; with a window the platform queues it,
	// otherwise the frame keeps it for drawInvalidRects.
	CRect bounded(rect);
	bounded.bound(getViewSize());
	if (bounded.isEmpty())
		return;
	if (platformFrame)
		platformFrame->invalidRect(bounded);
	else
		invalidRects.add(bounded);
}

void CFrame::invalid()
{
	setDirty(false);
	invalidRect(getViewSize());
}

void CFrame::idle()
{
	TimerScope scope(*this);
	invalidateDirtyViews();
}

void CFrame::drawInvalidRects(CDrawContext* context)
{
	if (!context)
		return;
	// Copies and clears before drawing, so rectangles invalidated while drawing wait for the next
	// call.
	auto rects = invalidRects.data();
	invalidRects.clear();
	for (const auto& rect : rects)
		platformDrawRect(context, rect);
}

bool CFrame::platformDrawRect(CDrawContext* context, const CRect& rect)
{
	TimerScope scope(*this);
	drawRect(context, rect);
	return true;
}

void CFrame::drawRect(CDrawContext* context, const CRect& updateRect)
{
	if (!context || updateRect.isEmpty())
		return;
	context->saveGlobalState();
	CRect oldClip;
	context->getClipRect(oldClip);
	CRect clip(updateRect);
	clip.bound(oldClip);
	context->setClipRect(clip);
	CViewContainer::drawRect(context, clip);
	context->restoreGlobalState();
}

void CFrame::platformOnActivate(bool state)
{
	(void)state;
}

void CFrame::platformScaleFactorChanged(double newScaleFactor)
{
	if (newScaleFactor <= 0. || newScaleFactor == scaleFactor)
		return;
	scaleFactor = newScaleFactor;
	invalid();
}

void CFrame::onViewRemoved(CView* view)
{
	// Clears the focus without calling looseFocus, and drops the view from the mouse chain and any
	// modal session so nothing refers to it.
	if (focusView == view)
		focusView = nullptr;
	mouseViews.erase(std::remove(mouseViews.begin(), mouseViews.end(), view), mouseViews.end());
	modalSessions.erase(std::remove_if(modalSessions.begin(), modalSessions.end(),
	                                   [&](const ModalSession& s) { return s.view == view; }),
	                    modalSessions.end());
}

bool CFrame::removed(CView* parent)
{
	return CViewContainer::removed(parent);
}

} // namespace VSTGUI
