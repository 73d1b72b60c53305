// Creator of the class "COptionMenu" (base "CParamDisplay"): "menu-popup-style"
// and "menu-check-style". The entries come from whoever binds the menu.
#pragma once

#include "ui/uidescription/iviewcreator.h"

namespace VSTGUI::UIViewCreator {

class OptionMenuCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName() const override { return "COptionMenu"; }
	IdStringPtr getBaseViewName() const override;
	CView* create(const UIAttributes& attributes, const IUIDescription* description) const override;
	bool apply(CView* view, const UIAttributes& attributes, const IUIDescription* description) const override;
};

} // namespace VSTGUI::UIViewCreator
