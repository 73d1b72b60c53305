// Creator of the class "CVuMeter" (base "CControl"): "num-led", "orientation",
// "decrease-step-value" and "off-bitmap"; the lit picture is the view's
// "bitmap".
#pragma once

#include "ui/uidescription/iviewcreator.h"

namespace VSTGUI::UIViewCreator {

class VuMeterCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName() const override { return "CVuMeter"; }
	IdStringPtr getBaseViewName() const override;
	CView* create(const UIAttributes& attributes, const IUIDescription* description) const override;
	bool apply(CView* view, const UIAttributes& attributes, const IUIDescription* description) const override;
};

} // namespace VSTGUI::UIViewCreator
