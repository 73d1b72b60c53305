// Creator of the class "CTextEdit" (base "CTextLabel"): "style-doubleclick",
// "immediate-text-change" and "secure-style".
#pragma once

#include "ui/uidescription/iviewcreator.h"

namespace VSTGUI::UIViewCreator {

class TextEditCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName() const override { return "CTextEdit"; }
	IdStringPtr getBaseViewName() const override;
	CView* create(const UIAttributes& attributes, const IUIDescription* description) const override;
	bool apply(CView* view, const UIAttributes& attributes, const IUIDescription* description) const override;
};

} // namespace VSTGUI::UIViewCreator
