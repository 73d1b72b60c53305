// Creator of the class "CControl" (base "CView"), the attributes every control
// takes: "control-tag" (a tag name of the description, or a number), which also
// picks the control's listener, "min-value", "max-value", "default-value" and
// "wheel-inc-value". It makes no views of its own.
#pragma once

#include "ui/uidescription/iviewcreator.h"

namespace VSTGUI::UIViewCreator {

inline constexpr IdStringPtr kCControl = "CControl";

class ControlCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName() const override { return kCControl; }
	IdStringPtr getBaseViewName() const override;
	CView* create(const UIAttributes& attributes, const IUIDescription* description) const override;
	bool apply(CView* view, const UIAttributes& attributes, const IUIDescription* description) const override;
};

} // namespace VSTGUI::UIViewCreator
