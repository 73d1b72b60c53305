// Creator of the class "CView": a plain view, and the attributes every view takes (origin,
// size, bitmap, transparent, mouse-enabled, wants-focus, tooltip, opacity).
#pragma once

#include "ui/uidescription/iviewcreator.h"

namespace VSTGUI {
namespace UIViewCreator {

class ViewCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName() const override;
	IdStringPtr getBaseViewName() const override;
	CView* create(const UIAttributes& attributes, const IUIDescription* description) const override;
	bool apply(CView* view, const UIAttributes& attributes, const IUIDescription* description) const override;
};

} // namespace UIViewCreator
} // namespace VSTGUI
