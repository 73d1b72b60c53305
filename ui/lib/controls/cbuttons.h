// Two-state buttons drawn from a two-frame bitmap: the on/off button, which
// toggles on a release inside it, and the kick button, which is pressed only
// while the mouse holds it.
#pragma once

#include "ui/lib/controls/ccontrol.h"

namespace VSTGUI {

// Frame 0 (the upper half of the bitmap) for any value but the maximum,
// frame 1 (the lower half) at the maximum.
class COnOffButton : public CControl
{
public:
	COnOffButton(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
	             CBitmap* background = nullptr, int32_t style = 0);

	void draw(CDrawContext* context) override;
	// A left press begins the edit; the release toggles between minimum and
	// maximum if it is inside the button, then ends the edit.
	CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseCancel() override;

	int32_t getStyle() const { return style; }
	void setStyle(int32_t newStyle) { style = newStyle; }

private:
	int32_t style;
};

// Shows frame 1 (`heightOfOneImage` down the bitmap) while pressed. The press
// only redraws; the release reports the maximum and then the minimum in that
// one event, or only the minimum when the mouse left the button.
class CKickButton : public CControl, public IMultiBitmapControl
{
public:
	CKickButton(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
	            CBitmap* background = nullptr, const CPoint& offset = CPoint(0, 0));
	CKickButton(const CRect& size, IControlListener* listener, int32_t tag, CCoord heightOfOneImage,
	            CBitmap* background, const CPoint& offset = CPoint(0, 0));

	void draw(CDrawContext* context) override;
	CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseCancel() override;

private:
	CPoint offset;
};

} // namespace VSTGUI
