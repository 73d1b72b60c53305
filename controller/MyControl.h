// The editor's custom horizontal slider ("CustomHSlider" in the editor
// description): a library horizontal slider whose wheel moves it by both axes
// and takes every wheel event. MyControlFactory is its view creator; every
// attribute it takes is one of the library's "CSlider" class.
#pragma once

#include "ui/lib/controls/cslider.h"
#include "ui/uidescription/iviewcreator.h"

namespace VSTGUI {

class MyControl : public CHorizontalSlider
{
public:
	// No listener, tag -1, handle positions 0 to 1, no bitmaps, style kRight
	// (kHorizontal added by the base).
	explicit MyControl(const CRect& rect);
	~MyControl() noexcept override;

	// One wheel-edit gesture step: value += wheel increment x (deltaX + deltaY),
	// negated for a vertical or an inverse slider, x 0.1 with the zoom
	// modifier; the event is consumed in every case.
	void onMouseWheelEvent(MouseWheelEvent& event) override;
};

class MyControlFactory : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName() const override;
	IdStringPtr getBaseViewName() const override;
	// A 70 x 70 MyControl at the origin, whatever the arguments.
	CView* create(const UIAttributes& attributes, const IUIDescription* description) const override;
};

} // namespace VSTGUI
