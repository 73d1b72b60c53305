/*
 * Makes CMovieButton views with an empty rect and applies the shared multi-bitmap attributes to
 * them. Its apply refuses any other view type by returning false.
 */
#include "ui/uidescription/viewcreator/moviebuttoncreator.h"

#include "ui/lib/controls/cmoviebutton.h"
#include "ui/uidescription/viewcreator/controlcreator.h"
#include "ui/uidescription/viewcreator/creatorhelpers.h"

namespace VSTGUI::UIViewCreator {

IdStringPtr MovieButtonCreator::getBaseViewName() const
{
	return kCControl;
}

CView* MovieButtonCreator::create(const UIAttributes&, const IUIDescription*) const
{
	return new CMovieButton(CRect(0, 0, 0, 0));
}

bool MovieButtonCreator::apply(CView* view, const UIAttributes& attributes, const IUIDescription*) const
{
	auto* button = dynamic_cast<CMovieButton*>(view);
	if (!button)
		return false;
	// Uses the same helper as the kick button, so the two buttons take the same bitmap attributes.
	applyMultiBitmapAttributes(*button, attributes);
	return true;
}

} // namespace VSTGUI::UIViewCreator
