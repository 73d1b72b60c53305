/*
 * Makes COnOffButton views with an empty rect. No apply is defined here, so this creator sets no
 * attributes of its own.
 */
#include "ui/uidescription/viewcreator/onoffbuttoncreator.h"

#include "ui/lib/controls/cbuttons.h"
#include "ui/uidescription/viewcreator/controlcreator.h"

namespace VSTGUI::UIViewCreator {

IdStringPtr OnOffButtonCreator::getBaseViewName() const
{
	return kCControl;
}

CView* OnOffButtonCreator::create(const UIAttributes&, const IUIDescription*) const
{
	return new COnOffButton(CRect(0, 0, 0, 0));
}

} // namespace VSTGUI::UIViewCreator
