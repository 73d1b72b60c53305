/*
 * Makes CKickButton views and applies their multi-bitmap attributes to them. Each button starts
 * with an empty rect, so its bounds must come from later attributes.
 */
#include "ui/uidescription/viewcreator/kickbuttoncreator.h"

#include "ui/lib/controls/cbuttons.h"
#include "ui/uidescription/viewcreator/controlcreator.h"
#include "ui/uidescription/viewcreator/creatorhelpers.h"

namespace VSTGUI::UIViewCreator {

IdStringPtr KickButtonCreator::getBaseViewName() const
{
	return kCControl;
}

CView* KickButtonCreator::create(const UIAttributes&, const IUIDescription*) const
{
	return new CKickButton(CRect(0, 0, 0, 0));
}

bool KickButtonCreator::apply(CView* view, const UIAttributes& attributes, const IUIDescription*) const
{
	// Any view that is not a CKickButton makes apply return false, and the view is left untouched.
	auto* button = dynamic_cast<CKickButton*>(view);
	if (!button)
		return false;
	applyMultiBitmapAttributes(*button, attributes);
	return true;
}

} // namespace VSTGUI::UIViewCreator
