// Creator of the class "COnOffButton" (base "CControl"); the two-frame bitmap
// is the view's "bitmap".
#pragma once

#include "ui/uidescription/iviewcreator.h"

namespace VSTGUI::UIViewCreator {

class OnOffButtonCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName() const override { return "COnOffButton"; }
	IdStringPtr getBaseViewName() const override;
	CView* create(const UIAttributes& attributes, const IUIDescription* description) const override;
};

} // namespace VSTGUI::UIViewCreator
