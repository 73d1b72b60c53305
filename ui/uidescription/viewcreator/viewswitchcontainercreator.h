// Creator of the class "UIViewSwitchContainer" (base "CViewContainer"):
// "template-names" (comma-separated), "template-switch-control" (a tag name),
// "animation-style" ("fade", "move", "push"), "animation-time" (ms) and
// "animation-timing-function" ("linear", "easy-in", "easy-out",
// "easy-in-out", "easy"). The templates are built by the editor description
// the container came from.
#pragma once

#include "ui/uidescription/iviewcreator.h"

namespace VSTGUI::UIViewCreator {

class ViewSwitchContainerCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName() const override { return "UIViewSwitchContainer"; }
	IdStringPtr getBaseViewName() const override;
	CView* create(const UIAttributes& attributes, const IUIDescription* description) const override;
	bool apply(CView* view, const UIAttributes& attributes, const IUIDescription* description) const override;
};

} // namespace VSTGUI::UIViewCreator
