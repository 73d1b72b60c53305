/*
 * Runs the popped-up list of an option menu as a view covering the whole frame. open lays the list
 * box out against the menu's place in the frame, starts a modal session and takes the focus. The
 * mouse, wheel and key handlers then move the highlight and the scroll offset, and close or
 * removed reports one result through onClose. listRect and scrollOffset are in frame coordinates.
 * getItemRect and getIndexAt both use the same padding, itemHeight and offset, so drawing and hit
 * testing agree. The finished flag lets the result be reported at most once, whichever of close
 * and removed comes first.
 */
#include "ui/lib/platform/common/genericoptionmenu.h"

#include "ui/lib/cdrawcontext.h"
#include "ui/lib/controls/coptionmenu.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace VSTGUI {

namespace {
// A press must move more than this many units up or down before it becomes a drag that scrolls the
// list; a smaller move still ends as a click on the entry.
constexpr CCoord kDragThreshold = 3.;
// Room kept at the box's right for the scroll bar; it is added to the box width and kept clear of
// the texts.
constexpr CCoord kScrollBarWidth = 3.;

// Widest entry title in `font`, measured on a scratch surface.
CCoord widestTitle(const COptionMenu& menu, CFontRef font)
{
	// A 1x1 surface is enough because only text widths are measured and nothing is shown.
	cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
	cairo_t* cr = cairo_create(surface);
	CCoord widest = 0.;
	{
		// The inner scope lets go of the draw context's reference before cr and the surface are
		// destroyed below.
		auto context = makeOwned<CDrawContext>(cr, CRect(0, 0, 1, 1), 1.);
		context->setFont(font);
		for (int32_t i = 0; i < menu.getNbEntries(); ++i)
			widest = std::max(widest, context->getStringWidth(menu.getEntry(i)->getTitle().c_str()));
	}
	cairo_destroy(cr);
	cairo_surface_destroy(surface);
	return widest;
}
} // namespace

// The view starts empty; layout gives it the frame's size when the list opens.
GenericOptionMenu::GenericOptionMenu(COptionMenu* menu_, ResultFunction onClose_,
                                     const GenericOptionMenuTheme& theme_)
: CView(CRect(0, 0, 0, 0)), menu(menu_), onClose(std::move(onClose_)), theme(theme_)
{
	// Lets the frame give this view the focus so that it receives the keyboard events.
	setWantsFocus(true);
}

GenericOptionMenu::~GenericOptionMenu() noexcept = default;

bool GenericOptionMenu::open(CFrame* frame)
{
	if (!frame || !menu)
		return false;
	layout(frame->getViewSize());
	// If the frame gives no session, open fails after layout, no focus is taken and onClose is not
	// called.
	sessionID = frame->beginModalViewSession(this);
	if (!sessionID)
		return false;
	// Escape and the arrow keys reach the list only while the window has the keyboard.
	frame->setFocusView(this);
	return true;
}

void GenericOptionMenu::layout(const CRect& frameSize)
{
	// The view covers the whole frame so that a press outside the box still reaches
	// onMouseDownEvent and closes the list.
	const CRect area(0., 0., frameSize.getWidth(), frameSize.getHeight());
	setViewSize(area, false);
	setMouseableArea(area);

	// The menu's corner is converted to frame coordinates so that menuRect and listRect share one
	// space.
	CPoint menuTopLeft = menu->getViewSize().getTopLeft();
	menu->localToFrame(menuTopLeft);
	const CRect menuRect(menuTopLeft, menu->getViewSize().getSize());

	// Example: a widest title of 80.3 gives 81 + 14 + 12 + 3 = 110 with the default theme; a menu
	// 120 wide keeps the box at 120.
	const CCoord width = std::max(menuRect.getWidth(), std::ceil(widestTitle(*menu, theme.font)) +
	                                                       theme.checkColumn + 2. * theme.textInset +
	                                                       kScrollBarWidth);
	// At least one row tall, even when the frame is smaller than its two margins.
	const CCoord available = std::max(theme.itemHeight, area.getHeight() - 2. * theme.margin);
	// Example: 30 entries give 30 * 18 + 8 = 548; in a frame 400 tall the box is 392 tall and
	// scrolls.
	const CCoord height = std::min(getContentHeight(), available);

	// Over the menu with the current entry on it, or just below the menu.
	const int32_t current = std::max(0, menu->getCurrentIndex());
	const bool popupStyle = menu->getStyle() & kPopupStyle;
	const CCoord currentRowTop = theme.padding + current * theme.itemHeight;
	// Centres a row on the menu. Example: a menu at top 100 and 24 high gives 100 + 3 = 103.
	const CCoord wantedRowTop = menuRect.top + (menuRect.getHeight() - theme.itemHeight) / 2.;
	// For a popup, the box is shifted so that the current row lands on wantedRowTop. Example:
	// current 5 gives currentRowTop 4 + 90 = 94, so top = 103 - 94 = 9.
	CCoord top = popupStyle ? wantedRowTop - currentRowTop : menuRect.bottom;
	top = std::min(top, area.bottom - theme.margin - height);
	// The top margin is applied last, so it wins when the box cannot fit both margins.
	top = std::max(top, area.top + theme.margin);
	// The box aligns with the menu's left edge, moves left to fit the frame, then is held off the
	// left margin.
	CCoord left = std::min(menuRect.left, area.right - theme.margin - width);
	left = std::max(left, area.left + theme.margin);
	// listRect must be set before the scrolling below, because getMaxScrollOffset and getItemRect
	// read it. Any shift the clamping took away comes back as scroll. Example: a wanted top of
	// -200 clamped to 4 scrolls by 204, capped at the maximum offset.
	listRect = CRect(left, top, left + width, top + height);

	// A list that scrolls brings the current entry to the menu (or into view).
	if (popupStyle)
		scrollTo(listRect.top + currentRowTop - wantedRowTop);
	else
		scrollIntoView(current);
	// Each layout starts with nothing highlighted.
	highlighted = -1;
}

CCoord GenericOptionMenu::getContentHeight() const
{
	// Example: 10 entries give 10 * 18 + 2 * 4 = 188.
	return menu->getNbEntries() * theme.itemHeight + 2. * theme.padding;
}

CCoord GenericOptionMenu::getMaxScrollOffset() const
{
	// Zero when every row fits, which turns off dragging and the scroll bar.
	return std::max(0., getContentHeight() - listRect.getHeight());
}

void GenericOptionMenu::scrollTo(CCoord offset)
{
	// Skips the redraw when the clamped offset is unchanged.
	const CCoord clamped = std::clamp(offset, 0., getMaxScrollOffset());
	if (clamped == scrollOffset)
		return;
	scrollOffset = clamped;
	invalid();
}

void GenericOptionMenu::scrollIntoView(int32_t index)
{
	// With no current entry (-1), the scroll stays where it is.
	if (index < 0)
		return;
	const CRect row = getItemRect(index);
	// Scrolls just far enough to line the row's top or bottom up with the box's edge.
	if (row.top < listRect.top)
		scrollTo(scrollOffset - (listRect.top - row.top));
	else if (row.bottom > listRect.bottom)
		scrollTo(scrollOffset + (row.bottom - listRect.bottom));
}

CRect GenericOptionMenu::getItemRect(int32_t index) const
{
	// Example: index 3 at offset 20 gives listRect.top + 4 + 54 - 20.
	const CCoord top = listRect.top + theme.padding + index * theme.itemHeight - scrollOffset;
	return CRect(listRect.left, top, listRect.right, top + theme.itemHeight);
}

int32_t GenericOptionMenu::getIndexAt(const CPoint& where) const
{
	if (!listRect.pointInside(where))
		return -1;
	// The position within the whole scrolled content; a negative value lies in the top padding.
	const CCoord inContent = where.y - listRect.top - theme.padding + scrollOffset;
	if (inContent < 0.)
		return -1;
	const auto index = static_cast<int32_t>(inContent / theme.itemHeight);
	// Points in the bottom padding give an index past the last entry and so yield -1.
	return index < menu->getNbEntries() ? index : -1;
}

bool GenericOptionMenu::isSelectable(int32_t index) const
{
	auto* item = menu->getEntry(index);
	// A null entry counts as not selectable.
	return item && item->isSelectable();
}

void GenericOptionMenu::setHighlighted(int32_t index)
{
	// Any index whose entry is not selectable clears the highlight instead.
	if (!isSelectable(index))
		index = -1;
	if (index != highlighted)
	{
		highlighted = index;
		invalid();
	}
}

void GenericOptionMenu::moveHighlight(int32_t direction)
{
	// Steps start from the highlight, else from the menu's current entry.
	int32_t index = highlighted >= 0 ? highlighted : menu->getCurrentIndex();
	if (index < 0)
		index = direction > 0 ? -1 : menu->getNbEntries();
	// Skips entries that cannot be chosen and stops at either end without wrapping; if none is
	// found, the highlight stays.
	for (index += direction; index >= 0 && index < menu->getNbEntries(); index += direction)
	{
		if (isSelectable(index))
		{
			setHighlighted(index);
			scrollIntoView(index);
			return;
		}
	}
}

//--- closing -------------------------------------------------------------------

void GenericOptionMenu::close(int32_t index)
{
	// A second close, or a close after removed, does nothing.
	if (finished)
		return;
	// Keeps this object alive until close returns, in case a call below drops the other references
	// to it.
	SharedPointer<GenericOptionMenu> guard(this);
	// Set before the frame calls, so that removed, if it runs while the session ends, does not
	// report a second result.
	finished = true;
	if (auto* frame = getFrame())
	{
		// The focus is cleared only if this list still holds it.
		if (frame->getFocusView() == this)
			frame->setFocusView(nullptr);
		if (sessionID)
			frame->endModalViewSession(*sessionID);
	}
	sessionID.reset();
	finish(index);
}

void GenericOptionMenu::finish(int32_t index)
{
	finished = true;
	// The callback is taken out and cleared before it runs, so it is called at most once even if
	// the call re-enters.
	auto report = std::move(onClose);
	onClose = {};
	if (report)
		report(index);
}

bool GenericOptionMenu::removed(CView* parent)
{
	// The base class's result is kept and returned after the report.
	const bool result = CView::removed(parent);
	// Taken away with its frame (the editor closes): the menu's edit ends.
	if (!finished)
		finish(-1);
	return result;
}

//--- input ---------------------------------------------------------------------

void GenericOptionMenu::onMouseDownEvent(MouseDownEvent& event)
{
	// Every press is consumed, so nothing under the modal view receives it.
	event.consumed = true;
	if (!listRect.pointInside(event.mousePosition))
	{
		// A press outside the box closes the list and drops the moves and release that follow it.
		event.ignoreFollowUpMoveAndUpEvents(true);
		close(-1);
		return;
	}
	// Records the press so that the move handler can tell a drag from a click.
	pressed = true;
	dragging = false;
	pressPoint = event.mousePosition;
	pressScrollOffset = scrollOffset;
	setHighlighted(getIndexAt(event.mousePosition));
}

void GenericOptionMenu::onMouseMoveEvent(MouseMoveEvent& event)
{
	event.consumed = true;
	if (pressed)
	{
		const CCoord dy = event.mousePosition.y - pressPoint.y;
		// A drag starts only past the threshold and only when the list can scroll.
		if (!dragging && std::abs(dy) > kDragThreshold && getMaxScrollOffset() > 0.)
			dragging = true;
		// Example: a press at offset 40 and a move 10 down gives scrollTo(30).
		if (dragging)
		{
			// The list follows the pointer.
			scrollTo(pressScrollOffset - dy);
			return;
		}
	}
	// Without a drag, the row under the pointer is highlighted.
	setHighlighted(getIndexAt(event.mousePosition));
}

void GenericOptionMenu::onMouseUpEvent(MouseUpEvent& event)
{
	event.consumed = true;
	// A release without a press inside the box is ignored.
	if (!pressed)
		return;
	pressed = false;
	// The end of a drag chooses nothing.
	if (dragging)
	{
		dragging = false;
		return;
	}
	const int32_t index = getIndexAt(event.mousePosition);
	// A release over an entry that can be chosen closes the list with it; any other release keeps
	// the list open.
	if (isSelectable(index))
		close(index);
}

void GenericOptionMenu::onMouseWheelEvent(MouseWheelEvent& event)
{
	event.consumed = true;
	// Example: deltaY 1 moves the offset 3 * 18 = 54 toward the top.
	scrollTo(scrollOffset - event.deltaY * theme.rowsPerWheelStep * theme.itemHeight);
	// The rows have moved under the pointer, so the highlight follows.
	setHighlighted(getIndexAt(event.mousePosition));
}

void GenericOptionMenu::onKeyboardEvent(KeyboardEvent& event)
{
	if (event.type != EventType::KeyDown)
		return;
	switch (event.virt)
	{
		case VirtualKey::Escape: close(-1); break;
		case VirtualKey::Up: moveHighlight(-1); break;
		case VirtualKey::Down: moveHighlight(1); break;
		case VirtualKey::Return:
		case VirtualKey::Enter:
			// Return or Enter with nothing highlighted chooses nothing but is still consumed.
			if (isSelectable(highlighted))
				close(highlighted);
			break;
		// Other keys are left unconsumed.
		default: return;
	}
	event.consumed = true;
}

//--- drawing -------------------------------------------------------------------

void GenericOptionMenu::draw(CDrawContext* context)
{
	context->saveGlobalState();
	CRect clip;
	context->getClipRect(clip);
	// Drawing is limited to where the given clip and the box overlap.
	clip.bound(listRect);
	context->setClipRect(clip);

	context->setDrawMode(kAliasing);
	context->setFillColor(theme.backgroundColor);
	context->drawRect(listRect, kDrawFilled);

	context->setFont(theme.font);
	const CCoord textLeft = listRect.left + theme.textInset + theme.checkColumn;
	const CCoord textRight = listRect.right - theme.textInset - kScrollBarWidth;
	for (int32_t i = 0; i < menu->getNbEntries(); ++i)
	{
		const CRect row = getItemRect(i);
		// Rows wholly outside the box are skipped.
		if (row.bottom <= listRect.top || row.top >= listRect.bottom)
			continue;
		auto* item = menu->getEntry(i);
		if (item->isSeparator())
		{
			// Floor plus 0.5 puts the 1-unit line on a pixel centre so that it stays sharp.
			const CCoord y = std::floor(row.getCenter().y) + 0.5;
			context->setDrawMode(kAliasing);
			context->setLineWidth(1.);
			context->setLineStyle(kLineSolid);
			context->setFrameColor(theme.separatorColor);
			context->drawLine(CPoint(row.left + theme.textInset, y), CPoint(row.right - theme.textInset, y));
			continue;
		}
		CColor textColor = theme.textColor;
		// The highlight colours take precedence over the title and disabled colours.
		if (i == highlighted)
		{
			context->setDrawMode(kAliasing);
			context->setFillColor(theme.selectedBackgroundColor);
			context->drawRect(row, kDrawFilled);
			textColor = theme.selectedTextColor;
		}
		else if (item->isTitle())
			textColor = theme.titleTextColor;
		else if (!item->isEnabled())
			textColor = theme.disabledTextColor;

		if (menu->isEntryTicked(i))
		{
			// A tick in the column before the text.
			const CCoord x = listRect.left + theme.textInset;
			const CCoord cy = row.getCenter().y;
			context->setDrawMode(kAntiAliasing | kNonIntegralMode);
			context->setLineWidth(1.5);
			context->setLineStyle(CLineStyle(CLineStyle::kLineCapRound, CLineStyle::kLineJoinRound));
			context->setFrameColor(textColor);
			auto path = context->createGraphicsPath();
			// A short stroke down-right, then a longer stroke up-right, centred on the row.
			path->beginSubpath(CPoint(x, cy));
			path->addLine(CPoint(x + 3., cy + 3.5));
			path->addLine(CPoint(x + 9., cy - 4.));
			context->drawGraphicsPath(path, CDrawContext::kPathStroked);
		}
		context->setFontColor(textColor);
		context->drawString(item->getTitle().c_str(), CRect(textLeft, row.top, textRight, row.bottom), kLeftText);
	}

	if (getMaxScrollOffset() > 0.)
	{
		// Where the visible part lies in the whole list.
		const CCoord scale = listRect.getHeight() / getContentHeight();
		const CCoord barTop = listRect.top + scrollOffset * scale;
		context->setDrawMode(kAliasing);
		context->setFillColor(theme.scrollBarColor);
		// The bar sits 1 unit inside the right edge, clear of the frame line.
		context->drawRect(CRect(listRect.right - kScrollBarWidth - 1., barTop, listRect.right - 1.,
		                        barTop + listRect.getHeight() * scale),
		                  kDrawFilled);
	}

	context->setDrawMode(kAliasing);
	context->setLineWidth(1.);
	context->setLineStyle(kLineSolid);
	context->setFrameColor(theme.frameColor);
	// The frame is stroked last, over the rows and the bar.
	context->drawRect(listRect, kDrawStroked);
	context->restoreGlobalState();
	// The whole view is drawn here, so it is marked clean.
	setDirty(false);
}

} // namespace VSTGUI
