// Creator of the class "CMovieButton" (base "CControl"): "height-of-one-image"
// and "sub-pixmaps" of its two-frame bitmap.
#pragma once

#include "ui/uidescription/iviewcreator.h"

namespace VSTGUI::UIViewCreator {

class MovieButtonCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName() const override { return "CMovieButton"; }
	IdStringPtr getBaseViewName() const override;
	CView* create(const UIAttributes& attributes, const IUIDescription* description) const override;
	bool apply(CView* view, const UIAttributes& attributes, const IUIDescription* description) const override;
};

} // namespace VSTGUI::UIViewCreator
