// Creator of the class "CAnimationSplashScreen" (base "CControl"):
// "splash-bitmap", "splash-origin" and "splash-size" (where the splash appears
// in the frame), "animation-index" and "animation-time"; the button's face is
// the view's "bitmap".
#pragma once

#include "ui/uidescription/iviewcreator.h"

namespace VSTGUI::UIViewCreator {

class AnimationSplashScreenCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName() const override { return "CAnimationSplashScreen"; }
	IdStringPtr getBaseViewName() const override;
	CView* create(const UIAttributes& attributes, const IUIDescription* description) const override;
	bool apply(CView* view, const UIAttributes& attributes, const IUIDescription* description) const override;
};

} // namespace VSTGUI::UIViewCreator
