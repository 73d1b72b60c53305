// Creator of the class "CAnimKnob" (base "CKnobBase"): "height-of-one-image",
// "sub-pixmaps" and "inverse-bitmap" of its strip of frames.
#pragma once

#include "ui/uidescription/iviewcreator.h"

namespace VSTGUI::UIViewCreator {

class AnimKnobCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName() const override { return "CAnimKnob"; }
	IdStringPtr getBaseViewName() const override;
	CView* create(const UIAttributes& attributes, const IUIDescription* description) const override;
	bool apply(CView* view, const UIAttributes& attributes, const IUIDescription* description) const override;
};

} // namespace VSTGUI::UIViewCreator
