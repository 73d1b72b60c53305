/*
 * Shows a text box inside a frame when the pointer rests on a view that has tooltip text.
 * CTooltipSupport watches the frame's mouse events and runs a state machine on a single timer. A
 * rest of `delay` moves Showing to ForceVisible by calling showTooltip, which lays out
 * CTooltipView through show() and adds it to the frame. kSettleTime later it becomes Visible, and
 * from then on movement, leaving the view or a click leads to hideTooltip. The fields currentView,
 * state and lastMouseMove are shared by every handler, and each state change restarts the one
 * timer.
 */
#include "ui/lib/ctooltipsupport.h"

#include "ui/lib/cdrawcontext.h"
#include "ui/lib/cframe.h"
#include "ui/lib/cviewtimer.h"

#include <algorithm>
#include <cairo.h>

namespace VSTGUI {

namespace {
// Splits at every '\n' and always returns at least one element: empty text gives one empty line,
// and "a\nb\n" gives {"a", "b", ""}, so a trailing break adds a blank line to the box height.
std::vector<std::string> splitLines(const std::string& text)
{
	std::vector<std::string> lines;
	size_t start = 0;
	while (true)
	{
		const size_t end = text.find('\n', start);
		lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
		if (end == std::string::npos)
			break;
		start = end + 1;
	}
	return lines;
}

// Measures with a throwaway 1x1 cairo surface, so no frame or window is needed. The inner block
// drops the draw context's reference before the cairo context and surface are destroyed.
CCoord widestLine(const std::vector<std::string>& lines, CFontRef font)
{
	cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
	cairo_t* cr = cairo_create(surface);
	CCoord widest = 0.;
	{
		auto context = makeOwned<CDrawContext>(cr, CRect(0, 0, 1, 1), 1.);
		context->setFont(font);
		for (const auto& line : lines)
			widest = std::max(widest, context->getStringWidth(line.c_str()));
	}
	cairo_destroy(cr);
	cairo_surface_destroy(surface);
	return widest;
}

const CColor kTooltipBackColor(255, 255, 225, 245);
const CColor kTooltipFrameColor(118, 118, 118, 255);
const CColor kTooltipTextColor(0, 0, 0, 255);
} // namespace

//--- CTooltipView --------------------------------------------------------------

CTooltipView::CTooltipView() : CView(CRect(0, 0, 0, 0)), font(kNormalFontSmall)
{
	setMouseEnabled(false);
}

void CTooltipView::show(const std::string& text, const CPoint& where, const CRect& frameSize)
{
	lines = splitLines(text);
	// Worked example: with a widest line of 83.4 and two lines, width = 84 + 8 = 92 and height = 2
	// * 15 + 8 = 38.
	const CCoord width = std::ceil(widestLine(lines, font)) + 2. * kPadding;
	const CCoord height = static_cast<CCoord>(lines.size()) * kLineHeight + 2. * kPadding;
	// The box starts kPointerOffset below the pointer. If it is moved above, the offset of -(20 +
	// height + 4) leaves its bottom 4 above the pointer.
	CRect box(CPoint(where.x, where.y + kPointerOffset), CPoint(width, height));
	// Above the pointer when there is no room below; always inside the frame.
	if (box.bottom > frameSize.bottom)
		box.offset(0., -(kPointerOffset + height + 4.));
	// Frame right 400 and box right 430 shift the box left by 30.
	if (box.right > frameSize.right)
		box.offset(frameSize.right - box.right, 0.);
	// The left clamp runs after the right one, so a box wider than the frame ends flush with the
	// frame's left edge.
	if (box.left < frameSize.left)
		box.offset(frameSize.left - box.left, 0.);
	// The top clamp runs last, so a box taller than the frame is pinned to the top even if its
	// bottom then sticks out.
	if (box.top < frameSize.top)
		box.offset(0., frameSize.top - box.top);
	setViewSize(box);
	setMouseableArea(box);
}

void CTooltipView::draw(CDrawContext* context)
{
	const CRect& box = getViewSize();
	// Saving and restoring the global state keeps these colours, line settings and draw mode from
	// leaking into views drawn after the tooltip.
	context->saveGlobalState();
	context->setDrawMode(kAliasing);
	context->setFillColor(kTooltipBackColor);
	context->drawRect(box, kDrawFilled);
	context->setLineWidth(1.);
	context->setLineStyle(kLineSolid);
	context->setFrameColor(kTooltipFrameColor);
	context->drawRect(box, kDrawStroked);
	context->setFont(font);
	context->setFontColor(kTooltipTextColor);
	// One line-high strip inside the padding, moved down kLineHeight per line; the box height in
	// show() was sized for exactly lines.size() strips.
	CRect lineRect(box.left + kPadding, box.top + kPadding, box.right - kPadding, box.top + kPadding + kLineHeight);
	for (const auto& line : lines)
	{
		context->drawString(line.c_str(), lineRect, kLeftText);
		lineRect.offset(0., kLineHeight);
	}
	context->restoreGlobalState();
	setDirty(false);
}

//--- CTooltipSupport -----------------------------------------------------------

CTooltipSupport::CTooltipSupport(CFrame* frame_, uint32_t delay_)
: frame(frame_), tooltipView(makeOwned<CTooltipView>()), delay(delay_)
{
	// The lambda captures this, which is why the destructor stops the timer before anything else.
	timer = makeViewTimer(frame, [this](CVSTGUITimer*) { onTimer(); }, delay, false);
	frame->registerMouseObserver(this);
}

CTooltipSupport::~CTooltipSupport() noexcept
{
	// The timer is stopped and the observer unregistered first, so no callback reaches this object
	// while it is being torn down.
	timer->stop();
	frame->unregisterMouseObserver(this);
	if (tooltipView->isAttached())
		frame->removeView(tooltipView, true);
}

void CTooltipSupport::startTimer(uint32_t fireTime)
{
	// Stopping before setting the fire time makes the countdown start again from zero instead of
	// continuing a running one.
	timer->stop();
	timer->setFireTime(fireTime);
	timer->start();
}

void CTooltipSupport::onMouseEntered(CView* view, CFrame*)
{
	// A view without text is ignored and leaves currentView as it was.
	if (view->getTooltipText().empty())
		return;
	currentView = view;
	// In Visible, ForceVisible or Showing only currentView changes, so the box already shown or
	// pending is kept.
	if (state == State::Hiding)
	{
		// Moving straight on to another view with a tooltip: no new delay.
		state = State::Showing;
		startTimer(kReshowDelay);
	}
	else if (state == State::Hidden)
	{
		state = State::Showing;
		startTimer(delay);
	}
}

void CTooltipSupport::onMouseExited(CView* view, CFrame*)
{
	if (currentView != view)
		return;
	// Nothing on screen yet (Hidden or Showing): hide at once, which also cancels a pending show.
	// Otherwise wait kHideDelay, so entering another tooltip view in that time reshows after only
	// kReshowDelay.
	if (state == State::Hidden || state == State::Showing)
		hideTooltip();
	else
	{
		state = State::Hiding;
		startTimer(kHideDelay);
	}
	currentView = nullptr;
}

void CTooltipSupport::onMouseEvent(MouseEvent& event, CFrame*)
{
	if (event.type == EventType::MouseMove)
		onMouseMoved(event.mousePosition);
	else if (event.type == EventType::MouseDown)
		onMouseDown();
}

void CTooltipSupport::onMouseMoved(const CPoint& where)
{
	// ForceVisible ignores movement, and with no currentView only the last position is kept.
	if (currentView && state != State::ForceVisible)
	{
		// A 4x4 square around the previous move. From (100,100), a move to (101,101) stays inside
		// and changes nothing, while a move to (105,100) restarts the show delay or starts hiding.
		const CRect rest(lastMouseMove.x - 2., lastMouseMove.y - 2., lastMouseMove.x + 2., lastMouseMove.y + 2.);
		if (!rest.pointInside(where))
		{
			if (state == State::Showing)
				startTimer(delay); // still moving: wait for it to rest
			else if (state == State::Visible)
			{
				state = State::Hiding;
				startTimer(kHideDelay);
			}
		}
	}
	lastMouseMove = where;
}

void CTooltipSupport::onMouseDown()
{
	if (state != State::Hidden)
		hideTooltip();
}

bool CTooltipSupport::showTooltip()
{
	// The view may have been detached since the pointer entered; the stale reference is dropped so
	// the state machine stops tracking it.
	if (!currentView || !currentView->isAttached())
	{
		currentView = nullptr;
		return false;
	}
	// The text is read again here because it may have changed during the delay.
	const std::string text = currentView->getTooltipText();
	if (text.empty())
		return false;
	CPoint where;
	frame->getCurrentMouseLocation(where);
	// Removing first and then adding makes the box the frame's last, topmost child even when it is
	// already shown.
	if (tooltipView->isAttached())
		frame->removeView(tooltipView, true);
	tooltipView->show(text, where, frame->getViewSize());
	// The frame adopts a reference of its own; it stays on top of the views.
	tooltipView->remember();
	frame->addView(tooltipView);
	// The caller, onTimer, starts kSettleTime after this, during which small moves do not hide the
	// box.
	state = State::ForceVisible;
	return true;
}

void CTooltipSupport::hideTooltip()
{
	state = State::Hidden;
	timer->stop();
	// Resets the fire time, so the next startTimer or start begins from the full delay.
	timer->setFireTime(delay);
	if (tooltipView->isAttached())
		frame->removeView(tooltipView, true);
}

void CTooltipSupport::onTimer()
{
	switch (state)
	{
		case State::Hiding: hideTooltip(); break;
		case State::Showing:
			// A failed show goes straight back to Hidden.
			if (showTooltip())
				startTimer(kSettleTime);
			else
				hideTooltip();
			break;
		case State::ForceVisible:
			// Small moves right after showing do not hide it.
			state = State::Visible;
			timer->stop();
			break;
		// Hidden and Visible need no timer: it is stopped.
		default: timer->stop(); break;
	}
}

} // namespace VSTGUI
