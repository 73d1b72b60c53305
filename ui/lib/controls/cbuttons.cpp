/*
 * Mouse handling and drawing for the two bitmap buttons. The on/off button draws the lower half of
 * its bitmap at the maximum and changes its value only on a release inside it. The kick button
 * follows the pointer while pressed and reports to listeners only on release. Each button wraps
 * the click in one edit gesture, begun on a left press and ended on release or cancel.
 */
#include "ui/lib/controls/cbuttons.h"

#include "ui/lib/cbitmap.h"

namespace VSTGUI {

namespace {
// The buttons count the right and bottom edges as inside while pressed.
bool insideOrOnEdge(const CRect& r, const CPoint& p)
{
	return p.x >= r.left && p.y >= r.top && p.x <= r.right && p.y <= r.bottom;
}
} // namespace

//--- COnOffButton --------------------------------------------------------------

COnOffButton::COnOffButton(const CRect& viewSize, IControlListener* controlListener, int32_t controlTag, CBitmap* bitmap,
                           int32_t style_)
: CControl(viewSize, controlListener, controlTag, bitmap), style(style_)
{
	setWantsFocus(true);
}

void COnOffButton::draw(CDrawContext* context)
{
	if (auto* bitmap = getDrawBackground())
	{
		// Half the bitmap's height: a 40-high bitmap shows its rows 20..40 when the value equals
		// the maximum, and rows 0..20 for any other value, including values between min and max.
		const CCoord offset = value == getMax() ? bitmap->getHeight() / 2. : 0.;
		bitmap->draw(context, getViewSize(), CPoint(0., offset));
	}
	// Records the drawn value as the old value, so isDirty stays false until the value changes
	// again.
	setDirty(false);
}

CMouseEventResult COnOffButton::onMouseDown(CPoint&, const CButtonState& buttons)
{
	if (!buttons.isLeftButton())
		return kMouseEventNotHandled;
	beginEdit();
	return kMouseEventHandled;
}

CMouseEventResult COnOffButton::onMouseMoved(CPoint&, const CButtonState&)
{
	return kMouseEventHandled;
}

CMouseEventResult COnOffButton::onMouseUp(CPoint& where, const CButtonState&)
{
	if (isEditing())
	{
		if (getViewSize().pointInside(where))
		{
			// Any value other than the maximum toggles to the maximum, so 0.4 in 0..1 becomes 1.
			value = value == getMax() ? getMin() : getMax();
			invalid();
			valueChanged();
		}
		// Runs whether or not the release was inside, so a press dragged off the button closes its
		// gesture without a value change.
		endEdit();
	}
	return kMouseEventHandled;
}

CMouseEventResult COnOffButton::onMouseCancel()
{
	// endEdit ignores a call with no open edit, so a cancel without a press does nothing.
	endEdit();
	return kMouseEventHandled;
}

//--- CKickButton ---------------------------------------------------------------

CKickButton::CKickButton(const CRect& viewSize, IControlListener* controlListener, int32_t controlTag, CBitmap* bitmap,
                         const CPoint& offset_)
: CKickButton(viewSize, controlListener, controlTag, viewSize.getHeight(), bitmap, offset_)
{
}

CKickButton::CKickButton(const CRect& viewSize, IControlListener* controlListener, int32_t controlTag, CCoord heightOfOneImage_,
                         CBitmap* bitmap, const CPoint& offset_)
: CControl(viewSize, controlListener, controlTag, bitmap), offset(offset_)
{
	heightOfOneImage = heightOfOneImage_;
	setWantsFocus(true);
}

void CKickButton::draw(CDrawContext* context)
{
	// Pulls a value set outside min..max back into range before the frame is picked by comparing
	// with the maximum.
	bounceValue();
	drawFrameOfState(*this, context, offset);
}

CMouseEventResult CKickButton::onMouseDown(CPoint& where, const CButtonState& buttons)
{
	if (!buttons.isLeftButton())
		return kMouseEventNotHandled;
	beginEdit();
	return onMouseMoved(where, buttons);
}

CMouseEventResult CKickButton::onMouseMoved(CPoint& where, const CButtonState&)
{
	if (!isEditing())
		return kMouseEventNotHandled;
	// Tracks the pointer on every move, so dragging out shows the rest frame and dragging back in
	// shows the pressed one; this only redraws and calls no listener.
	value = insideOrOnEdge(getViewSize(), where) ? getMax() : getMin();
	if (isDirty())
		invalid();
	return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseUp(CPoint&, const CButtonState&)
{
	if (!isEditing())
		return kMouseEventHandled;
	// Still pressed: the command fires with the maximum, then the button
	// returns to rest, both inside the one edit gesture of the click.
	if (value != getMin())
		valueChanged();
	value = getMin();
	valueChanged();
	if (isDirty())
		invalid();
	endEdit();
	return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseCancel()
{
	value = getMin();
	if (isDirty())
		invalid();
	endEdit();
	return kMouseEventHandled;
}

} // namespace VSTGUI
