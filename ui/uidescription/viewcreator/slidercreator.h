// Creator of the class "CSlider" (base "CControl"): "orientation" and
// "reverse-orientation" (the style), "mode", "handle-bitmap", "handle-offset",
// "bitmap-offset", "zoom-factor", the "draw-*" flags and colours and
// "frame-width".
#pragma once

#include "ui/uidescription/iviewcreator.h"

namespace VSTGUI::UIViewCreator {

inline constexpr IdStringPtr kCSlider = "CSlider";

class SliderCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName() const override { return kCSlider; }
	IdStringPtr getBaseViewName() const override;
	CView* create(const UIAttributes& attributes, const IUIDescription* description) const override;
	bool apply(CView* view, const UIAttributes& attributes, const IUIDescription* description) const override;
};

} // namespace VSTGUI::UIViewCreator
