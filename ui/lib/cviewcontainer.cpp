/*
 * Holds an ordered list of child views, where the front is drawn first and the back is the
 * topmost, and keeps their attachment in step with its own. Drawing translates into the
 * container's coordinates, paints the background, then paints each visible child clipped to itself
 * with its alpha applied. Invalidation goes the other way, turning local rectangles into the
 * parent's coordinates. Mouse events go to the topmost child that takes them; the child that
 * consumes a press becomes mouseDownView and receives the following moves and the release. Walks
 * over the children use copied snapshots, so handlers may change the list.
 */
#include "ui/lib/cviewcontainer.h"

#include "ui/lib/cbitmap.h"
#include "ui/lib/cdrawcontext.h"

#include <iterator>
#include <vector>

namespace VSTGUI {

namespace {
// Moves a mouse position from the container's parent's coordinates into the
// container's own for the lifetime of the object.
class LocalPosition
{
public:
	// The destructor restores the position even on early returns, so a parent's loop keeps working
	// in its own coordinates.
	LocalPosition(MousePositionEvent& event_, const CRect& containerSize)
	: event(event_), saved(event_.mousePosition)
	{
		event.mousePosition.offsetInverse(containerSize.getTopLeft());
	}
	~LocalPosition() noexcept { event.mousePosition = saved; }
	LocalPosition(const LocalPosition&) = delete;
	LocalPosition& operator=(const LocalPosition&) = delete;

private:
	MousePositionEvent& event;
	CPoint saved;
};

// Copies of the child list, so that handlers may add and remove views while
// the container walks them.
std::vector<SharedPointer<CView>> snapshot(const CViewContainer::ViewList& list)
{
	return {list.begin(), list.end()};
}

std::vector<SharedPointer<CView>> reversedSnapshot(const CViewContainer::ViewList& list)
{
	return {list.rbegin(), list.rend()};
}

bool takesMouseAt(CView* view, const CPoint& where, const Event& event)
{
	// hitTest is given the local position, which matches the children's sizes because they are in
	// the container's coordinates.
	return view->isVisible() && view->getMouseEnabled() && view->hitTest(where, event);
}
} // namespace

CViewContainer::CViewContainer(const CRect& size_) : CView(size_) {}

CViewContainer::~CViewContainer() noexcept
{
	// Removes every child with forget, dropping the container's references.
	CViewContainer::removeAll(true);
}

//--- children ----------------------------------------------------------------

bool CViewContainer::addView(CView* view, CView* before)
{
	// Rejects null, already attached views and the container itself.
	if (!view || view->isAttached() || view == this)
		return false;
	auto position = children.end();
	if (before)
	{
		// If `before` is not a child, find_if gives end and the view is appended on top.
		position = std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.get() == before; });
	}
	// The false argument takes over one existing reference instead of adding one; this is why the
	// tooltip code calls remember() before addView.
	children.emplace(position, view, false);
	if (isAttached())
	{
		// An unattached container attaches its children later, in attached().
		view->attached(this);
		view->invalid();
	}
	return true;
}

bool CViewContainer::removeView(CView* view, bool withForget)
{
	auto it = std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.get() == view; });
	if (it == children.end())
		return false;
	// The guard keeps the view alive for the rest of this call, since erase may drop the last
	// reference.
	SharedPointer<CView> guard(view);
	// Clearing the capture stops later moves and the release from reaching a removed view.
	if (mouseDownView == view)
		mouseDownView = nullptr;
	if (view->isAttached())
	{
		// The view is invalidated before removed() because invalidRect does nothing once it is
		// detached.
		view->invalid();
		view->removed(this);
	}
	// Without forget, an extra reference is added so the view outlives the erase and the caller
	// still holds it.
	if (!withForget)
		view->remember();
	children.erase(it);
	return true;
}

bool CViewContainer::removeAll(bool withForget)
{
	mouseDownView = nullptr;
	// Each call erases the front child, so the loop ends.
	while (!children.empty())
		removeView(children.front().get(), withForget);
	return true;
}

bool CViewContainer::changeViewZOrder(CView* view, uint32_t newIndex)
{
	auto it = std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.get() == view; });
	// newIndex counts positions after the view's removal: [A,B,C] with A moved to 2 gives [B,C,A],
	// so A is topmost.
	if (it == children.end() || newIndex >= children.size())
		return false;
	SharedPointer<CView> keep = *it;
	children.erase(it);
	children.insert(std::next(children.begin(), newIndex), keep);
	view->invalid();
	return true;
}

bool CViewContainer::isChild(CView* view, bool deep) const
{
	for (const auto& child : children)
	{
		if (child.get() == view)
			return true;
		if (deep)
			if (auto* container = child->asViewContainer(); container && container->isChild(view, true))
				return true;
	}
	return false;
}

CView* CViewContainer::getView(uint32_t index) const
{
	if (index >= children.size())
		return nullptr;
	return std::next(children.begin(), index)->get();
}

CView* CViewContainer::getViewAt(const CPoint& where, const GetViewOptions& options) const
{
	// Searches from topmost down. With onlyMouseEnabled the mouseable area is used, otherwise the
	// view size.
	for (auto it = children.rbegin(); it != children.rend(); ++it)
	{
		CView* view = it->get();
		if (!options.withInvisible && !view->isVisible())
			continue;
		if (options.onlyMouseEnabled)
		{
			if (!view->getMouseEnabled() || !view->hitTest(where))
				continue;
		}
		else if (!view->getViewSize().pointInside(where))
			continue;
		auto* container = view->asViewContainer();
		if (container && options.recursive)
		{
			CPoint local(where);
			local.offsetInverse(view->getViewSize().getTopLeft());
			if (auto* inner = container->getViewAt(local, options))
				return inner;
			// A container under the point ends the search even when nothing inside matches, so
			// views below it are not checked.
			return options.withContainers ? view : nullptr;
		}
		return view;
	}
	return nullptr;
}

//--- background and drawing --------------------------------------------------

void CViewContainer::setBackgroundColor(const CColor& color)
{
	if (backgroundColor == color)
		return;
	backgroundColor = color;
	setDirty(true);
}

void CViewContainer::setBackgroundColorDrawStyle(CDrawStyle style)
{
	if (backgroundColorDrawStyle == style)
		return;
	backgroundColorDrawStyle = style;
	setDirty(true);
}

void CViewContainer::drawBackgroundRect(CDrawContext* context, const CRect& updateRect)
{
	// The transform in drawRect already places the origin at the container's top-left, so the
	// background fills (0,0,w,h).
	CRect local(getViewSize());
	local.originize();
	if (auto* bitmap = getDrawBackground())
	{
		CRect oldClip;
		context->getClipRect(oldClip);
		CRect clip(updateRect);
		clip.bound(oldClip);
		context->setClipRect(clip);
		// The bitmap is clipped to the update area within the current clip, and the clip is
		// restored afterwards.
		bitmap->draw(context, local, backgroundOffset);
		context->setClipRect(oldClip);
	}
	else if (!getTransparency())
	{
		context->setFillColor(backgroundColor);
		context->setFrameColor(backgroundColor);
		context->setLineWidth(1.);
		context->setLineStyle(kLineSolid);
		context->setDrawMode(kAliasing);
		context->drawRect(local, backgroundColorDrawStyle);
	}
}

void CViewContainer::draw(CDrawContext* context)
{
	drawRect(context, getViewSize());
}

void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect)
{
	// The translation puts children, whose sizes are in container coordinates, at the right place.
	CDrawContext::Transform transform(*context, CGraphicsTransform().translate(getViewSize().getTopLeft()));

	// updateRect is in the parent's coordinates: container (50,50,150,150) with update
	// (0,0,100,100) is bounded to (50,50,100,100), then becomes local (0,0,50,50).
	CRect localUpdate(updateRect);
	localUpdate.bound(getViewSize());
	localUpdate.offsetInverse(getViewSize().getTopLeft());

	CRect oldClip;
	context->getClipRect(oldClip);
	CRect clip(localUpdate);
	clip.bound(oldClip);
	if (clip.isEmpty())
		return;
	context->setClipRect(clip);

	drawBackgroundRect(context, localUpdate);

	// Children are drawn in list order, so later ones cover earlier ones.
	for (const auto& child : snapshot(children))
	{
		if (!child->isVisible() || !child->checkUpdate(localUpdate))
			continue;
		CRect childClip(child->getViewSize());
		childClip.bound(clip);
		if (childClip.isEmpty())
			continue;
		context->setClipRect(childClip);
		const float alpha = context->getGlobalAlpha();
		// The child's alpha multiplies the inherited alpha, which is restored before the next
		// child.
		context->setGlobalAlpha(alpha * child->getAlphaValue());
		child->drawRect(context, localUpdate);
		context->setGlobalAlpha(alpha);
	}
	context->setClipRect(oldClip);
	setDirty(false);
}

void CViewContainer::invalidRect(const CRect& rect)
{
	// Container (50,50,150,150) with local rect (90,90,200,200) gives (140,140,250,250), bounded
	// to (140,140,150,150) in the parent's coordinates. An empty result invalidates nothing.
	CRect inParent(rect);
	inParent.offset(getViewSize().getTopLeft());
	inParent.bound(getViewSize());
	if (inParent.isEmpty())
		return;
	CView::invalidRect(inParent);
}

void CViewContainer::invalid()
{
	setDirty(false);
	// The whole area, given in local coordinates as invalidRect expects.
	CRect local(getViewSize());
	local.originize();
	invalidRect(local);
}

void CViewContainer::invalidateDirtyViews()
{
	if (!isVisible())
		return;
	// A dirty container repaints all of itself and skips checking its children.
	if (isDirty())
	{
		invalid();
		return;
	}
	for (const auto& child : snapshot(children))
	{
		if (auto* container = child->asViewContainer())
			container->invalidateDirtyViews();
		else if (child->isDirty() && child->isVisible())
			child->invalid();
	}
}

void CViewContainer::setViewSize(const CRect& rect, bool doInvalid)
{
	if (rect == getViewSize())
		return;
	CView::setViewSize(rect, doInvalid);
	// Children are told after the container's own size has changed.
	for (const auto& child : snapshot(children))
		child->parentSizeChanged();
}

//--- attaching ---------------------------------------------------------------

bool CViewContainer::attached(CView* parent)
{
	// Children are attached after the container, so they copy its frame.
	if (!CView::attached(parent))
		return false;
	for (const auto& child : snapshot(children))
		child->attached(this);
	return true;
}

bool CViewContainer::removed(CView* parent)
{
	if (!isAttached())
		return false;
	// Children are removed before the container, while the frame pointer they read is still set.
	mouseDownView = nullptr;
	for (const auto& child : snapshot(children))
		child->removed(this);
	return CView::removed(parent);
}

//--- events ------------------------------------------------------------------

void CViewContainer::onMouseDownEvent(MouseDownEvent& event)
{
	LocalPosition local(event, getViewSize());
	for (const auto& child : reversedSnapshot(children))
	{
		// Topmost first. A consuming child becomes the capture unless it declined follow-up events
		// or removed itself from this container.
		if (!takesMouseAt(child, event.mousePosition, event))
			continue;
		child->dispatchEvent(event);
		if (event.consumed)
		{
			if (!event.ignoreFollowUpMoveAndUpEvents() && child->getParentView() == this)
				mouseDownView = child;
			return;
		}
		// An opaque view keeps the click from the views under it.
		if (!child->getTransparency())
			return;
	}
}

void CViewContainer::onMouseMoveEvent(MouseMoveEvent& event)
{
	LocalPosition local(event, getViewSize());
	if (mouseDownView)
	{
		// While captured, every move goes to mouseDownView wherever the pointer is. The identity
		// check lets the handler set a new capture that is then kept.
		SharedPointer<CView> view = mouseDownView;
		view->dispatchEvent(event);
		if (event.ignoreFollowUpMoveAndUpEvents() && mouseDownView == view)
			mouseDownView = nullptr;
		return;
	}
	// Hovering: the topmost view under the mouse.
	for (const auto& child : reversedSnapshot(children))
	{
		if (!takesMouseAt(child, event.mousePosition, event))
			continue;
		child->dispatchEvent(event);
		// Hovering stops at the first child that consumes the move or is opaque.
		if (event.consumed || !child->getTransparency())
			return;
	}
}

void CViewContainer::onMouseUpEvent(MouseUpEvent& event)
{
	if (!mouseDownView)
		return;
	LocalPosition local(event, getViewSize());
	SharedPointer<CView> view = mouseDownView;
	// The capture is cleared before dispatch, and the local reference keeps the view alive during
	// its handler.
	mouseDownView = nullptr;
	view->dispatchEvent(event);
}

void CViewContainer::onMouseCancelEvent(MouseCancelEvent& event)
{
	if (!mouseDownView)
		return;
	// Cancel carries no position, so no translation is made.
	SharedPointer<CView> view = mouseDownView;
	mouseDownView = nullptr;
	view->dispatchEvent(event);
}

void CViewContainer::onMouseWheelEvent(MouseWheelEvent& event)
{
	LocalPosition local(event, getViewSize());
	// Wheel events follow the same topmost-first, opaque-stops rule as hovering.
	for (const auto& child : reversedSnapshot(children))
	{
		if (!takesMouseAt(child, event.mousePosition, event))
			continue;
		child->dispatchEvent(event);
		if (event.consumed || !child->getTransparency())
			return;
	}
}

} // namespace VSTGUI
