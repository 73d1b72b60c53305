/*
 * Builds the animated knob and applies its frame-strip attributes; the knob base creator's apply
 * handles the rest further up the chain.
 */
#include "ui/uidescription/viewcreator/animknobcreator.h"

#include "ui/lib/controls/cknob.h"
#include "ui/uidescription/uiattributes.h"
#include "ui/uidescription/viewcreator/creatorhelpers.h"
#include "ui/uidescription/viewcreator/knobbasecreator.h"

namespace VSTGUI::UIViewCreator {

IdStringPtr AnimKnobCreator::getBaseViewName() const
{
	return kCKnobBase;
}

CView* AnimKnobCreator::create(const UIAttributes&, const IUIDescription*) const
{
	return new CAnimKnob(CRect(0, 0, 0, 0));
}

bool AnimKnobCreator::apply(CView* view, const UIAttributes& attributes, const IUIDescription*) const
{
	auto* knob = dynamic_cast<CAnimKnob*>(view);
	if (!knob)
		return false;
	// Refused heights and counts are logged and leave the knob's values.
	applyMultiBitmapAttributes(*knob, attributes);
	bool inverse = false;
	// An absent "inverse-bitmap" leaves the setting unchanged.
	if (attributes.getBooleanAttribute("inverse-bitmap", inverse))
		knob->setInverseBitmap(inverse);
	return true;
}

} // namespace VSTGUI::UIViewCreator
