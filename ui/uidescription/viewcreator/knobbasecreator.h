// Creator of the class "CKnobBase" (base "CControl"), the attributes every knob
// takes: "angle-start" and "angle-range" in degrees clockwise from 3 o'clock,
// "value-inset", "zoom-factor" and "knob-range". It makes no views of its own.
#pragma once

#include "ui/uidescription/iviewcreator.h"

namespace VSTGUI::UIViewCreator {

inline constexpr IdStringPtr kCKnobBase = "CKnobBase";

class KnobBaseCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName() const override { return kCKnobBase; }
	IdStringPtr getBaseViewName() const override;
	CView* create(const UIAttributes& attributes, const IUIDescription* description) const override;
	bool apply(CView* view, const UIAttributes& attributes, const IUIDescription* description) const override;
};

} // namespace VSTGUI::UIViewCreator
