// Creator of the class "CTextLabel" (base "CParamDisplay"): its "title".
#pragma once

#include "ui/uidescription/iviewcreator.h"

namespace VSTGUI::UIViewCreator {

// The name returned by getViewName, and also returned as the base name by the text edit creator.
inline constexpr IdStringPtr kCTextLabel = "CTextLabel";

class TextLabelCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName() const override { return kCTextLabel; }
	// Defined in the .cpp, where it returns kCParamDisplay.
	IdStringPtr getBaseViewName() const override;
	CView* create(const UIAttributes& attributes, const IUIDescription* description) const override;
	bool apply(CView* view, const UIAttributes& attributes, const IUIDescription* description) const override;
};

} // namespace VSTGUI::UIViewCreator
