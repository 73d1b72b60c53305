/*
 * Makes COptionMenu views and sets their two menu style flags. It names CParamDisplay as its base
 * view.
 */
#include "ui/uidescription/viewcreator/optionmenucreator.h"

#include "ui/lib/controls/coptionmenu.h"
#include "ui/uidescription/uiattributes.h"
#include "ui/uidescription/viewcreator/creatorhelpers.h"
#include "ui/uidescription/viewcreator/paramdisplaycreator.h"

namespace VSTGUI::UIViewCreator {

IdStringPtr OptionMenuCreator::getBaseViewName() const
{
	return kCParamDisplay;
}

CView* OptionMenuCreator::create(const UIAttributes&, const IUIDescription*) const
{
	return new COptionMenu(CRect(0, 0, 0, 0));
}

bool OptionMenuCreator::apply(CView* view, const UIAttributes& attributes, const IUIDescription*) const
{
	auto* menu = dynamic_cast<COptionMenu*>(view);
	if (!menu)
		return false;
	// Starts from the current style so that bits set elsewhere, such as the param display styles,
	// survive. Only the two menu bits change before setStyle writes the style back.
	int32_t style = menu->getStyle();
	applyStyleFlag(attributes, "menu-popup-style", kPopupStyle, style);
	applyStyleFlag(attributes, "menu-check-style", kCheckStyle, style);
	menu->setStyle(style);
	return true;
}

} // namespace VSTGUI::UIViewCreator
