// Creator of the class "CViewContainer" (base "CView"): the background colour and how it is
// drawn ("stroked", "filled", "filled and stroked").
#pragma once

#include "ui/uidescription/iviewcreator.h"

namespace VSTGUI {
namespace UIViewCreator {

class ViewContainerCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName() const override;
	IdStringPtr getBaseViewName() const override;
	CView* create(const UIAttributes& attributes, const IUIDescription* description) const override;
	bool apply(CView* view, const UIAttributes& attributes, const IUIDescription* description) const override;
};

} // namespace UIViewCreator
} // namespace VSTGUI
