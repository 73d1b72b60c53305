/*
 * Maps between a mouse position along one axis and a normalised value. updateInternalHandleValues
 * derives the travel, rangeHandle, from view size, handle size and offset. setOffsetHandle then
 * derives the clamping bounds minTmp and maxTmp from that travel, so both rerun after style, size
 * or handle changes. A press stores in delta the pixel position that maps to 0; each move then
 * converts (position - delta) / rangeHandle into the value. Release commits the edit and cancel
 * restores the value from the press. CSlider adds drawing of a background, an optional value bar
 * and the handle bitmap.
 */
#include "ui/lib/controls/cslider.h"

#include "ui/lib/cbitmap.h"
#include "ui/lib/cdrawcontext.h"

#include <cmath>

namespace VSTGUI {

//--- CSliderBase ---------------------------------------------------------------

CSliderMode CSliderBase::globalMode = CSliderMode::FreeClick;

CSliderBase::CSliderBase(const CRect& viewSize, IControlListener* controlListener, int32_t controlTag)
: CControl(viewSize, controlListener, controlTag), widthControl(viewSize.getWidth()), heightControl(viewSize.getHeight())
{
	setWantsFocus(true);
}

void CSliderBase::setGlobalMode(CSliderMode newMode)
{
	// UseGlobal is refused as the global mode, because getEffectiveSliderMode resolves a slider's
	// UseGlobal to this value.
	if (newMode != CSliderMode::UseGlobal)
		globalMode = newMode;
}

CSliderMode CSliderBase::getEffectiveSliderMode() const
{
	const CSliderMode effective = mode == CSliderMode::UseGlobal ? globalMode : mode;
	// Ramp is handled exactly like FreeClick in all the mouse code below.
	return effective == CSliderMode::Ramp ? CSliderMode::FreeClick : effective;
}

bool CSliderBase::isInverseStyle() const
{
	return ((style & kVertical) && (style & kTop)) || ((style & kHorizontal) && (style & kRight));
}

void CSliderBase::setStyle(int32_t newStyle)
{
	style = newStyle;
	// The axis decides the handle's travel.
	updateInternalHandleValues();
	setDirty();
}

void CSliderBase::setHandleSize(CCoord width, CCoord height)
{
	widthOfSlider = width;
	heightOfSlider = height;
}

void CSliderBase::updateInternalHandleValues()
{
	const CRect& r = getViewSize();
	minPos = 0.;
	// Travel is the length left after the handle and an offset at both ends: a 200-wide view with
	// a 20-wide handle and offset 5 gives 200 - (20 + 10) = 170. minPos is reset to 0 here.
	if (isStyleHorizontal())
		rangeHandle = r.getWidth() - (widthOfSlider + offsetHandle.x * 2.);
	else
		rangeHandle = r.getHeight() - (heightOfSlider + offsetHandle.y * 2.);
	widthControl = r.getWidth();
	heightControl = r.getHeight();
	// Re-applies the current offset so minTmp and maxTmp follow the new range.
	setOffsetHandle(offsetHandle);
}

void CSliderBase::setViewSize(const CRect& rect, bool doInvalid)
{
	CControl::setViewSize(rect, doInvalid);
	updateInternalHandleValues();
}

void CSliderBase::setOffsetHandle(const CPoint& val)
{
	offsetHandle = val;
	if (isStyleHorizontal())
	{
		minTmp = offsetHandle.x + minPos;
		// maxTmp is the handle's far edge at full travel: with offset 5, minPos 0, range 170 and
		// handle 20, the handle stays within 5..195.
		maxTmp = minTmp + rangeHandle + widthOfSlider;
	}
	else
	{
		minTmp = offsetHandle.y + minPos;
		maxTmp = minTmp + rangeHandle + heightOfSlider;
	}
}

CRect CSliderBase::calculateHandleRect(float normValue) const
{
	if (isStyleRight() || isStyleBottom())
		normValue = 1.f - normValue;
	// Flooring puts the handle on whole pixels: value 0.5 with range 170 gives 85.
	const auto travel = std::floor(static_cast<double>(normValue) * rangeHandle);
	CRect r;
	if (isStyleHorizontal())
	{
		r.top = offsetHandle.y;
		r.bottom = r.top + heightOfSlider;
		// Clamping to minTmp and maxTmp keeps the handle on its track even for a value outside
		// 0..1.
		r.left = std::max(offsetHandle.x + travel, minTmp);
		r.right = std::min(r.left + widthOfSlider, maxTmp);
	}
	else
	{
		r.left = offsetHandle.x;
		r.right = r.left + widthOfSlider;
		r.top = std::max(offsetHandle.y + travel, minTmp);
		r.bottom = std::min(r.top + heightOfSlider, maxTmp);
	}
	// The rectangle is built relative to the view, then shifted into the parent's coordinates.
	return r.offset(getViewSize().getTopLeft());
}

float CSliderBase::calculateDelta(const CPoint& where, CRect* handleRect) const
{
	// Starts from the track's origin in parent coordinates.
	CCoord result = isStyleHorizontal() ? getViewSize().left + offsetHandle.x : getViewSize().top + offsetHandle.y;
	if (getEffectiveSliderMode() != CSliderMode::FreeClick)
	{
		float normValue = getValueNormalized();
		if (isStyleRight() || isStyleBottom())
			normValue = 1.f - normValue;
		const CCoord actualPos = result + static_cast<int32_t>(static_cast<double>(normValue) * rangeHandle);
		if (isStyleHorizontal())
		{
			if (handleRect)
				*handleRect = CRect(CPoint(actualPos, getViewSize().top + offsetHandle.y),
				                    CPoint(widthOfSlider, heightOfSlider));
			// In touch modes delta keeps the press's distance from the handle's edge, so the
			// handle does not jump. Example: origin 10, handle at 95, press at 100 gives delta 15,
			// and a move to 100 still maps to travel 85.
			result += where.x - actualPos;
		}
		else
		{
			if (handleRect)
				*handleRect = CRect(CPoint(getViewSize().left + offsetHandle.x, actualPos),
				                    CPoint(widthOfSlider, heightOfSlider));
			result += where.y - actualPos;
		}
	}
	else
	{
		// The handle's centre follows the mouse.
		result += (isStyleHorizontal() ? widthOfSlider : heightOfSlider) / 2. - 1.;
	}
	// In free-click mode, origin 10 and handle 20 give delta 19, so a press at 104 maps to travel
	// 85.
	return static_cast<float>(result);
}

CMouseEventResult CSliderBase::onMouseDown(CPoint& where, const CButtonState& buttons)
{
	if (!buttons.isLeftButton())
		return kMouseEventNotHandled;

	invalidMouseWheelEditTimer(this);

	CRect handleRect;
	const CSliderMode effective = getEffectiveSliderMode();
	// Only the touch modes need the handle's current rectangle, for the hit tests below.
	delta = calculateDelta(where, effective != CSliderMode::FreeClick ? &handleRect : nullptr);
	// In touch mode a press off the handle is consumed without changing the value.
	if (effective == CSliderMode::Touch && !handleRect.pointInside(where))
		return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
	// In relative-touch mode only a click on the handle resets, as only there it drags.
	if ((effective != CSliderMode::RelativeTouch || handleRect.pointInside(where)) && checkDefaultValue(buttons))
		return kMouseDownEventHandledButDontNeedMovedOrUpEvents;

	// getMin() - 1 marks oldVal as unset; the first move replaces it with the current normalised
	// value.
	oldVal = getMin() - 1.f;
	oldButton = buttons;
	startVal = getValue();
	beginEdit();
	mouseStartPoint = where;
	// With the zoom modifier held, the press only arms the drag, so the value does not jump to the
	// mouse. Without it, the press is handled as a first move.
	if (buttons & kZoomModifier)
		return kMouseEventHandled;
	return onMouseMoved(where, buttons);
}

CMouseEventResult CSliderBase::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
	if (!isEditing())
		return kMouseEventNotHandled;
	// A zero range would divide by zero below, so such a slider ignores drags.
	if (!buttons.isLeftButton() || rangeHandle == 0.)
		return kMouseEventHandled;

	if (oldVal == getMin() - 1.f)
		oldVal = getValueNormalized();
	// Without the modifier, oldVal tracks the current value on every move. With it, oldVal is
	// refreshed only when the button state changes, giving a fixed anchor for fine movement.
	if (buttons & kZoomModifier)
	{
		// Fine mode starts from the value at the moment the modifier went down.
		if (oldButton != buttons())
		{
			oldVal = getValueNormalized();
			oldButton = buttons;
		}
	}
	else
		oldVal = getValueNormalized();

	const CCoord position = isStyleHorizontal() ? where.x : where.y;
	// With delta 15, mouse at 100 and range 170, this gives 85/170 = 0.5. kRight or kBottom flips
	// it, so 0.2 would become 0.8.
	auto normValue = static_cast<float>((position - delta) / rangeHandle);
	if (isStyleRight() || isStyleBottom())
		normValue = 1.f - normValue;
	if (buttons & kZoomModifier)
		normValue = oldVal + (normValue - oldVal) / zoomFactor;

	setValueNormalized(normValue);
	// Listeners are told, and the view redrawn, only when setting the value left the view dirty.
	if (isDirty())
	{
		valueChanged();
		invalid();
	}
	return kMouseEventHandled;
}

CMouseEventResult CSliderBase::onMouseUp(CPoint&, const CButtonState&)
{
	if (isEditing())
	{
		// Resets the stored button state before the next drag.
		oldButton = 0;
		endEdit();
	}
	return kMouseEventHandled;
}

CMouseEventResult CSliderBase::onMouseCancel()
{
	if (isEditing())
	{
		// Restores the value from the press before the edit ends, so a cancelled drag leaves the
		// value as it was.
		value = startVal;
		if (isDirty())
		{
			valueChanged();
			invalid();
		}
		oldButton = 0;
		endEdit();
	}
	return kMouseEventHandled;
}

void CSliderBase::onMouseWheelEvent(MouseWheelEvent& event)
{
	float distance = isStyleHorizontal() ? -static_cast<float>(event.deltaX) : static_cast<float>(event.deltaY);
	if (distance == 0.f)
		return;
	if (isInverseStyle())
		distance = -distance;

	onMouseWheelEditing(this);
	float normValue = getValueNormalized();
	// With the zoom modifier, each wheel step is a tenth of the normal increment.
	if (buttonStateFromEventModifiers(event.modifiers) & kZoomModifier)
		normValue += 0.1f * distance * getWheelInc();
	else
		normValue += distance * getWheelInc();
	setValueNormalized(normValue);
	if (isDirty())
	{
		invalid();
		valueChanged();
	}
	// The event is marked consumed whether or not the value changed.
	event.consumed = true;
}

//--- CSlider -------------------------------------------------------------------

CSlider::CSlider(const CRect& viewSize, IControlListener* controlListener, int32_t controlTag, int32_t iMinPos, int32_t iMaxPos,
                 CBitmap* handle, CBitmap* bitmap, const CPoint& offset, int32_t sliderStyle)
: CSliderBase(viewSize, controlListener, controlTag), backgroundOffset(offset)
{
	setBackground(bitmap);
	setStyle(sliderStyle);
	setHandle(handle);
	// The track given in pixels, measured from the view's left or top edge.
	const CCoord origin = (sliderStyle & kHorizontal) ? viewSize.left : viewSize.top;
	// Both calls come after setStyle and setHandle, because those rerun
	// updateInternalHandleValues, which resets minPos and recomputes the range. setOffsetHandle
	// then derives the bounds from the final values. Example: view top 50, iMinPos 60, iMaxPos 160
	// give minPos 10 and range 100.
	setHandleMinPos(iMinPos - origin);
	setHandleRange(static_cast<CCoord>(iMaxPos) - iMinPos);
	setOffsetHandle(CPoint(0, 0));
}

CSlider::CSlider(const CRect& viewSize, IControlListener* controlListener, int32_t controlTag, const CPoint& handleOffset,
                 int32_t handleRange, CBitmap* handle, CBitmap* bitmap, const CPoint& offset,
                 int32_t sliderStyle)
: CSliderBase(viewSize, controlListener, controlTag), backgroundOffset(offset)
{
	setBackground(bitmap);
	setStyle(sliderStyle);
	setHandle(handle);
	const CPoint handleSize = getHandleSize();
	// Subtracts the handle's length on the axis, so handleRange is the whole track including the
	// handle: 200 with a 20-pixel handle leaves 180 of travel.
	setHandleRange(handleRange - ((sliderStyle & kHorizontal) ? handleSize.x : handleSize.y));
	setOffsetHandle(handleOffset);
}

CSlider::~CSlider() noexcept = default;

void CSlider::setHandle(CBitmap* handle)
{
	handleBitmap = handle;
	// Without a bitmap the handle counts as 1x1 pixel in the range math.
	if (handleBitmap)
		setHandleSize(handleBitmap->getWidth(), handleBitmap->getHeight());
	else
		setHandleSize(1., 1.);
	// A new handle size changes the travel, so the range and bounds are recomputed.
	updateInternalHandleValues();
	setDirty();
}

void CSlider::setDrawStyle(int32_t newStyle)
{
	if (newStyle != drawStyle)
	{
		drawStyle = newStyle;
		setDirty();
	}
}

void CSlider::setFrameWidth(CCoord width)
{
	if (width != frameWidth)
	{
		frameWidth = width;
		setDirty();
	}
}

void CSlider::setFrameColor(CColor color)
{
	if (color != frameColor)
	{
		frameColor = color;
		setDirty();
	}
}

void CSlider::setBackColor(CColor color)
{
	if (color != backColor)
	{
		backColor = color;
		setDirty();
	}
}

void CSlider::setValueColor(CColor color)
{
	if (color != valueColor)
	{
		valueColor = color;
		setDirty();
	}
}

void CSlider::draw(CDrawContext* context)
{
	if (auto* bitmap = getDrawBackground())
	{
		// The background is drawn at the control size recorded by updateInternalHandleValues, from
		// the view's top-left corner.
		const CRect r(getViewSize().getTopLeft(), getControlSize());
		bitmap->draw(context, r, backgroundOffset);
	}
	// The value bar is drawn only when some draw-style bit is set, and it lies between the
	// background and the handle.
	if (drawStyle != 0)
		drawValueBar(context);
	if (handleBitmap)
		handleBitmap->draw(context, calculateHandleRect(getValueNormalized()));
	setDirty(false);
}

void CSlider::drawValueBar(CDrawContext* context) const
{
	// A negative frame width means a 1-pixel line.
	const CCoord lineWidth = frameWidth < 0. ? 1. : frameWidth;
	CRect r(getViewSize());
	context->setDrawMode(kAntiAliasing);
	context->setLineStyle(kLineSolid);
	context->setLineWidth(lineWidth);
	if (drawStyle & (kDrawFrame | kDrawBack))
	{
		// The frame is inset by half its line so the stroke stays inside. The value bar is inset
		// by another half below, so it starts inside the frame line.
		if (drawStyle & kDrawFrame)
			r.inset(lineWidth / 2., lineWidth / 2.);
		context->setFrameColor(frameColor);
		context->setFillColor(backColor);
		CDrawStyle paint = kDrawFilled;
		if ((drawStyle & kDrawFrame) && (drawStyle & kDrawBack))
			paint = kDrawFilledAndStroked;
		else if (drawStyle & kDrawFrame)
			paint = kDrawStroked;
		context->drawRect(r, paint);
	}
	if (!(drawStyle & kDrawValue))
		return;
	if (drawStyle & kDrawFrame)
		r.inset(lineWidth / 2., lineWidth / 2.);
	auto v = static_cast<double>(getValueNormalized());
	const bool horizontal = getStyle() & kHorizontal;
	// From the centre, one edge sits at width x v and the other at the middle. Example: left 0,
	// width 100, v 0.3 give right 30 and left 50, which normalize turns into 30..50.
	if (drawStyle & kDrawValueFromCenter)
	{
		if (drawStyle & kDrawInverted)
			v = 1. - v;
		if (horizontal)
		{
			const CCoord width = r.getWidth();
			r.right = r.left + width * v;
			r.left += width / 2.;
		}
		else
		{
			const CCoord height = r.getHeight();
			r.bottom = r.top + height * v;
			r.top += height / 2.;
		}
	}
	else if (horizontal)
	{
		// Horizontal bars grow from the left, or from the right when inverted. Vertical bars grow
		// from the bottom, or from the top when inverted.
		if (drawStyle & kDrawInverted)
			r.left = r.right - r.getWidth() * v;
		else
			r.right = r.left + r.getWidth() * v;
	}
	else
	{
		if (drawStyle & kDrawInverted)
			r.bottom = r.top + r.getHeight() * v;
		else
			r.top = r.bottom - r.getHeight() * v;
	}
	r.normalize();
	// A bar under half a pixel in either direction, as at value 0, is not drawn.
	if (r.getWidth() >= 0.5 && r.getHeight() >= 0.5)
	{
		context->setDrawMode(kAliasing);
		context->setFillColor(valueColor);
		context->drawRect(r, kDrawFilled);
	}
}

//--- CVerticalSlider and CHorizontalSlider -------------------------------------

CVerticalSlider::CVerticalSlider(const CRect& viewSize, IControlListener* controlListener, int32_t controlTag, int32_t iMinPos,
                                 int32_t iMaxPos, CBitmap* handle, CBitmap* bitmap, const CPoint& offset,
                                 int32_t sliderStyle)
: CSlider(viewSize, controlListener, controlTag, iMinPos, iMaxPos, handle, bitmap, offset, sliderStyle | kVertical)
{
}

// The style is ORed with kHorizontal so the caller cannot drop the axis. CVerticalSlider does the
// same with kVertical.
CHorizontalSlider::CHorizontalSlider(const CRect& viewSize, IControlListener* controlListener, int32_t controlTag, int32_t iMinPos,
                                     int32_t iMaxPos, CBitmap* handle, CBitmap* bitmap,
                                     const CPoint& offset, int32_t sliderStyle)
: CSlider(viewSize, controlListener, controlTag, iMinPos, iMaxPos, handle, bitmap, offset, sliderStyle | kHorizontal)
{
}

} // namespace VSTGUI
