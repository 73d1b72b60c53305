/*
 * Turns pointer and wheel input into knob values and draws knobs from an animation strip. A press
 * records its starting state in mouseState and picks linear or circular tracking. Each move
 * recomputes the value from that state, clamps it, tells listeners when it changed, and redraws
 * when dirty. Circular tracking maps the pointer's angle around the view's centre through
 * valueFromPoint; linear tracking maps travel up and right through a per-pixel coefficient.
 * CAnimKnob turns the normalised value into a vertical offset into its strip.
 */
#include "ui/lib/controls/cknob.h"

#include "ui/lib/cbitmap.h"
#include "ui/lib/cframe.h"

#include <cmath>

namespace VSTGUI {

namespace {
constexpr double kPi = 3.14159265358979323846;
} // namespace

//--- CKnobBase -----------------------------------------------------------------

CKnobBase::CKnobBase(const CRect& viewSize, IControlListener* controlListener, int32_t controlTag, CBitmap* bitmap)
: CControl(viewSize, controlListener, controlTag, bitmap)
, startAngle(static_cast<float>(3. * kPi / 4.))
, rangeAngle(static_cast<float>(3. * kPi / 2.))
{
}

// The default angles put the minimum at 135 degrees (lower left) and sweep 270 degrees, so the
// middle angle is 3pi/2, straight up in y-down coordinates. A point straight above the centre
// gives atan2 = -pi/2, alpha wraps to 0, and the value is the midpoint. A point at 3 o'clock gives
// alpha = pi/2 and v = 0.5 + 1/3, about 0.83 of the range.
float CKnobBase::valueFromPoint(const CPoint& point) const
{
	const double halfRange = static_cast<double>(rangeAngle) * 0.5;
	const double middleAngle = static_cast<double>(startAngle) + halfRange;

	const CPoint centre(getViewSize().getWidth() / 2., getViewSize().getHeight() / 2.);
	const double xRadius = centre.x - inset;
	const double yRadius = centre.y - inset;
	// Dividing by the two radii makes a non-square view track as if it were a circle.
	const double dx = (point.x - centre.x) / xRadius;
	const double dy = (point.y - centre.y) / yRadius;

	// Angle from the middle of the range, in -pi..pi.
	double alpha = std::atan2(dy, dx) - middleAngle;
	while (alpha >= kPi)
		alpha -= 2. * kPi;
	while (alpha < -kPi)
		alpha += 2. * kPi;
	if (halfRange < 0.)
		alpha = -alpha;

	// Inside the gap the value clamps to the nearer end: with the defaults, the lower-left half of
	// the bottom gap gives the minimum and the lower-right half gives the maximum.
	if (alpha > halfRange)
		return getMax();
	if (alpha < -halfRange)
		return getMin();
	const auto v = static_cast<float>(0.5 + alpha / static_cast<double>(rangeAngle));
	return getMin() + v * getRange();
}

CMouseEventResult CKnobBase::onMouseDown(CPoint& where, const CButtonState& buttons)
{
	if (!buttons.isLeftButton())
		return kMouseEventNotHandled;

	// Closes any open wheel gesture first, so the press starts its own gesture instead of
	// extending that one.
	invalidMouseWheelEditTimer(this);
	// A default-value click is finished at once and asks for no moves or release.
	if (checkDefaultValue(buttons))
		return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
	beginEdit();

	mouseState = {};
	mouseState.firstPoint = where;
	mouseState.startValue = getOldValue();
	mouseState.entryState = value;
	mouseState.entryValue = value;
	mouseState.range = knobRange;
	// Value change per pixel: a 0..1 range over the default 200 pixels gives 0.005.
	mouseState.coef = getRange() / mouseState.range;
	mouseState.oldButton = buttons;

	// Circular unless the editor asks for linear; Alt picks the other one.
	int32_t mode = kCircularMode;
	const int32_t editorMode = getEditor() ? getEditor()->getKnobMode() : -1;
	if (editorMode == kLinearMode)
	{
		if (!(buttons & kAlt))
			mode = kLinearMode;
	}
	else if (buttons & kAlt)
		mode = kLinearMode;

	if (mode == kLinearMode)
	{
		if (buttons & kZoomModifier)
			mouseState.range *= zoomFactor;
		mouseState.modeLinear = true;
		mouseState.coef = getRange() / mouseState.range;
	}
	else
	{
		CPoint local(where);
		local.offsetInverse(getViewSize().getTopLeft());
		// Circular tracking keeps the value under the pointer at the press as the reference that
		// the first move is checked against for jumps.
		mouseState.startValue = valueFromPoint(local);
	}
	// The press itself moves nothing: only a move away from it does.
	mouseState.lastPoint = where;
	return onMouseMoved(where, buttons);
}

CMouseEventResult CKnobBase::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
	if (!buttons.isLeftButton() || !isEditing())
		return kMouseEventNotHandled;
	if (where == mouseState.lastPoint)
		return kMouseEventHandled;
	mouseState.lastPoint = where;

	if (mouseState.modeLinear)
	{
		// Upward and rightward travel both raise the value and add up: 30 pixels up and 20 right
		// count as 50.
		const CCoord diff = (mouseState.firstPoint.y - where.y) + (where.x - mouseState.firstPoint.x);
		if (buttons != mouseState.oldButton())
		{
			// The zoom modifier changed mid-drag: keep the value where it is and
			// go on at the new speed.
			mouseState.range = knobRange;
			if (buttons & kZoomModifier)
				mouseState.range *= zoomFactor;
			const float coef2 = getRange() / mouseState.range;
			// Shifts the entry state by what the old and new rates disagree on, so entryState +
			// diff x coef2 equals the value before the change. With diff 100 and coef going from
			// 0.005 to about 0.0033, entryState rises by about 0.167.
			mouseState.entryState += static_cast<float>(diff * static_cast<double>(mouseState.coef - coef2));
			mouseState.coef = coef2;
			mouseState.oldButton = buttons;
		}
		// Computed from the press point each time rather than accumulated, so rounding errors do
		// not build up; bounceValue then clamps the result.
		value = static_cast<float>(static_cast<double>(mouseState.entryState) + diff * static_cast<double>(mouseState.coef));
		bounceValue();
	}
	else
	{
		CPoint local(where);
		local.offsetInverse(getViewSize().getTopLeft());
		value = valueFromPoint(local);
		// A jump across the gap between the ends sticks to the end it left.
		const float middle = getRange() * 0.5f;
		// In 0..1, going from 0.95 to 0.02 is a jump of 0.93, more than half the range, so the
		// value stays at 1 and startValue keeps 0.95 until the pointer comes back.
		if (mouseState.startValue - value > middle)
			value = getMax();
		else if (value - mouseState.startValue > middle)
			value = getMin();
		else
			mouseState.startValue = value;
	}
	// Listeners hear only real changes, judged against the last drawn value.
	if (value != getOldValue())
		valueChanged();
	if (isDirty())
		invalid();
	return kMouseEventHandled;
}

CMouseEventResult CKnobBase::onMouseUp(CPoint&, const CButtonState&)
{
	if (isEditing())
		endEdit();
	return kMouseEventHandled;
}

CMouseEventResult CKnobBase::onMouseCancel()
{
	if (isEditing())
	{
		// A cancelled drag returns to the value at the press, and listeners are told only if that
		// differs from what is shown.
		value = mouseState.entryValue;
		if (isDirty())
		{
			valueChanged();
			invalid();
		}
		endEdit();
	}
	return kMouseEventHandled;
}

void CKnobBase::onMouseWheelEvent(MouseWheelEvent& event)
{
	onMouseWheelEditing(this);
	float v = getValueNormalized();
	const auto deltaY = static_cast<float>(event.deltaY);
	if (buttonStateFromEventModifiers(event.modifiers) & kZoomModifier)
		v += 0.1f * deltaY * getWheelInc();
	else
		v += deltaY * getWheelInc();
	setValueNormalized(v);
	if (isDirty())
	{
		invalid();
		valueChanged();
	}
	// Marked consumed even at an end of the range, where the value does not move.
	event.consumed = true;
}

//--- CAnimKnob -----------------------------------------------------------------

CAnimKnob::CAnimKnob(const CRect& viewSize, IControlListener* controlListener, int32_t controlTag, CBitmap* bitmap,
                     const CPoint&)
: CKnobBase(viewSize, controlListener, controlTag, nullptr)
{
	// Frames default to the view's height. The bitmap goes to the base as null and is set here
	// instead, because during the base constructor a virtual call reaches only the base version,
	// which would not count the frames.
	heightOfOneImage = viewSize.getHeight();
	CAnimKnob::setBackground(bitmap);
	inset = 0.;
}

CAnimKnob::CAnimKnob(const CRect& viewSize, IControlListener* controlListener, int32_t controlTag, int32_t subPixmaps_,
                     CCoord heightOfOneImage_, CBitmap* bitmap, const CPoint&)
: CKnobBase(viewSize, controlListener, controlTag, bitmap)
{
	// Here the frame count is taken as given rather than derived from the bitmap.
	heightOfOneImage = heightOfOneImage_;
	subPixmaps = subPixmaps_;
	inset = 0.;
}

CCoord CAnimKnob::frameOffsetFor(float normalizedValue) const
{
	// Negative or NaN values, an unset frame height, or no frames all give the first frame.
	if (!(normalizedValue >= 0.f) || heightOfOneImage <= 0. || subPixmaps < 1)
		return 0.;
	// In pixels of the strip, as the library does: the float value times the
	// strip's travel, floored and snapped down to the start of a frame.
	const CCoord travel = heightOfOneImage * (subPixmaps - 1);
	const float v = inverseBitmap ? 1.f - normalizedValue : normalizedValue;
	CCoord y = std::floor(static_cast<double>(v) * travel);
	// With a frame height of 50 and 11 frames, travel is 500. A value of 0.537 gives floor 268,
	// snapped to 250, which is frame 5; with the inverse bitmap, 0.463 gives 231, snapped to 200.
	y -= static_cast<int32_t>(y) % static_cast<int32_t>(heightOfOneImage);
	return y;
}

void CAnimKnob::draw(CDrawContext* context)
{
	if (auto* bitmap = getDrawBackground())
		bitmap->draw(context, getViewSize(), CPoint(0., frameOffsetFor(getValueNormalized())));
	setDirty(false);
}

void CAnimKnob::setBackground(CBitmap* bitmap)
{
	CKnobBase::setBackground(bitmap);
	if (heightOfOneImage <= 0.)
		heightOfOneImage = getViewSize().getHeight();
	// The count is floored: a 550-high strip at 50 per frame gives 11 frames. With a null bitmap
	// the previous count stays.
	if (bitmap && heightOfOneImage > 0.)
		subPixmaps = static_cast<int32_t>(bitmap->getHeight() / heightOfOneImage);
}

void CAnimKnob::setHeightOfOneImage(const CCoord& height)
{
	IMultiBitmapControl::setHeightOfOneImage(height);
	if (getDrawBackground() && heightOfOneImage > 0.)
		subPixmaps = static_cast<int32_t>(getDrawBackground()->getHeight() / heightOfOneImage);
	// The offset for the current value depends on the frame height, so the view is marked for
	// redraw.
	setDirty();
}

} // namespace VSTGUI
