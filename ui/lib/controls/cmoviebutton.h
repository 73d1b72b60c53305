// A two-frame button that toggles on the press: frame 1 (`heightOfOneImage`
// down the bitmap) at the maximum, frame 0 otherwise.
#pragma once

#include "ui/lib/controls/ccontrol.h"

namespace VSTGUI {

class CMovieButton : public CControl, public IMultiBitmapControl
{
public:
	CMovieButton(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
	             CBitmap* background = nullptr, const CPoint& offset = CPoint(0, 0));
	CMovieButton(const CRect& size, IControlListener* listener, int32_t tag, CCoord heightOfOneImage,
	             CBitmap* background, const CPoint& offset = CPoint(0, 0));

	void draw(CDrawContext* context) override;
	// The press toggles and reports at once; dragging out of the button and
	// back undoes and redoes the toggle; the release ends the edit.
	CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseCancel() override;

private:
	CPoint offset;
	float entryState{0.f};
};

} // namespace VSTGUI
