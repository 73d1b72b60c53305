// Knobs. CKnobBase turns mouse drags (circular around the centre, or linear
// up/right) and wheel steps into values; CAnimKnob draws one frame of a
// vertical strip of pictures for the value.
#pragma once

#include "ui/lib/controls/ccontrol.h"

namespace VSTGUI {

class CKnobBase : public CControl, protected CMouseWheelEditingSupport
{
public:
	CKnobBase(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
	          CBitmap* background = nullptr);

	// Angles in radians, clockwise from 3 o'clock: the minimum lies at the
	// start angle, the maximum `range` further on.
	virtual void setStartAngle(float val) { startAngle = val; setDirty(); }
	float getStartAngle() const { return startAngle; }
	virtual void setRangeAngle(float val) { rangeAngle = val; setDirty(); }
	float getRangeAngle() const { return rangeAngle; }
	// Distance of the handle from the view's edge (circular tracking).
	virtual void setInsetValue(CCoord val) { inset = val; }
	CCoord getInsetValue() const { return inset; }
	// Linear drags: pixels for the whole range, times the zoom factor while
	// the zoom modifier is held.
	void setKnobRange(float val) { knobRange = val > 0.f ? val : knobRange; }
	float getKnobRange() const { return knobRange; }
	void setZoomFactor(float val) { zoomFactor = val; }
	float getZoomFactor() const { return zoomFactor; }

	// The value at a point in the view's own coordinates (circular mode).
	float valueFromPoint(const CPoint& point) const;

	CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseCancel() override;
	// value += deltaY x wheel increment (x 0.1 with the zoom modifier); every
	// wheel event is taken and extends the wheel gesture.
	void onMouseWheelEvent(MouseWheelEvent& event) override;

	static constexpr float kDefaultKnobRange = 200.f;

protected:
	float startAngle;
	float rangeAngle;
	float zoomFactor{1.5f};
	float knobRange{kDefaultKnobRange};
	CCoord inset{0.};

private:
	struct MouseState
	{
		CPoint firstPoint;
		CPoint lastPoint;
		float startValue{0.f};
		float entryState{0.f};
		float entryValue{0.f};
		float range{0.f};
		float coef{0.f};
		CButtonState oldButton;
		bool modeLinear{false};
	};
	MouseState mouseState;
};

// Shows frame floor(v x (n - 1)) of its background strip of n frames of
// `heightOfOneImage` (frame n - 1 - that with the inverse bitmap).
class CAnimKnob : public CKnobBase, public IMultiBitmapControl
{
public:
	CAnimKnob(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
	          CBitmap* background = nullptr, const CPoint& offset = CPoint(0, 0));
	CAnimKnob(const CRect& size, IControlListener* listener, int32_t tag, int32_t subPixmaps,
	          CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint(0, 0));

	void setInverseBitmap(bool state) { inverseBitmap = state; setDirty(); }
	bool getInverseBitmap() const { return inverseBitmap; }

	// The vertical offset into the strip for a normalised value.
	CCoord frameOffsetFor(float normalizedValue) const;

	void draw(CDrawContext* context) override;
	// A new strip recounts its frames from the height of one image.
	void setBackground(CBitmap* background) override;
	void setHeightOfOneImage(const CCoord& height) override;

private:
	bool inverseBitmap{false};
};

} // namespace VSTGUI
