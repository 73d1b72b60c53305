/*
 * A press-latching button. Measured from the value at the press, a pointer inside the view shows
 * the opposite state and a pointer outside shows the original one. The release keeps whatever is
 * showing, so a release inside toggles the value. Listeners hear each flip during the drag, all
 * inside one edit gesture, and a cancel restores the value from the press.
 */
#include "ui/lib/controls/cmoviebutton.h"

#include "ui/lib/cbitmap.h"

namespace VSTGUI {

CMovieButton::CMovieButton(const CRect& viewSize, IControlListener* controlListener, int32_t controlTag, CBitmap* bitmap,
                           const CPoint& offset_)
: CMovieButton(viewSize, controlListener, controlTag, viewSize.getHeight(), bitmap, offset_)
{
}

CMovieButton::CMovieButton(const CRect& viewSize, IControlListener* controlListener, int32_t controlTag, CCoord heightOfOneImage_,
                           CBitmap* bitmap, const CPoint& offset_)
: CControl(viewSize, controlListener, controlTag, bitmap), offset(offset_)
{
	heightOfOneImage = heightOfOneImage_;
	setWantsFocus(true);
}

void CMovieButton::draw(CDrawContext* context)
{
	drawFrameOfState(*this, context, offset);
}

CMouseEventResult CMovieButton::onMouseDown(CPoint& where, const CButtonState& buttons)
{
	if (!buttons.isLeftButton())
		return kMouseEventNotHandled;
	// Taken before the edit begins; every move compares with this value, not with the previous
	// move.
	entryState = value;
	beginEdit();
	return onMouseMoved(where, buttons);
}

CMouseEventResult CMovieButton::onMouseMoved(CPoint& where, const CButtonState&)
{
	if (!isEditing())
		return kMouseEventNotHandled;
	const CRect& r = getViewSize();
	// Inclusive on all four sides, so the right and bottom edges count as inside.
	const bool inside = where.x >= r.left && where.y >= r.top && where.x <= r.right && where.y <= r.bottom;
	// Any value but the maximum flips to the maximum: an entry state of 0.3 in 0..1 gives 1.
	if (inside)
		value = entryState == getMax() ? getMin() : getMax();
	else
		value = entryState;
	if (isDirty())
	{
		valueChanged();
		invalid();
	}
	return kMouseEventHandled;
}

CMouseEventResult CMovieButton::onMouseUp(CPoint&, const CButtonState&)
{
	if (isEditing())
		endEdit();
	return kMouseEventHandled;
}

CMouseEventResult CMovieButton::onMouseCancel()
{
	if (isEditing())
	{
		value = entryState;
		if (isDirty())
		{
			valueChanged();
			invalid();
		}
		endEdit();
	}
	return kMouseEventHandled;
}

} // namespace VSTGUI
