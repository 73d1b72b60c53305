// Creator of the class "CParamDisplay" (base "CControl"): font and colours,
// "text-alignment", "text-inset", "text-rotation", "text-shadow-offset",
// "round-rect-radius", "frame-width", "value-precision", "background-offset",
// "font-antialias" and the "style-*" flags.
#pragma once

#include "ui/uidescription/iviewcreator.h"

namespace VSTGUI::UIViewCreator {

inline constexpr IdStringPtr kCParamDisplay = "CParamDisplay";

class ParamDisplayCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName() const override { return kCParamDisplay; }
	IdStringPtr getBaseViewName() const override;
	CView* create(const UIAttributes& attributes, const IUIDescription* description) const override;
	bool apply(CView* view, const UIAttributes& attributes, const IUIDescription* description) const override;
};

} // namespace VSTGUI::UIViewCreator
