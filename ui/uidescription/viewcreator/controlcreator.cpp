/*
 * Applies the attributes shared by all controls as one link in the factory's chain. create returns
 * nullptr, so a description asking for class "CControl" itself gets no view.
 */
#include "ui/uidescription/viewcreator/controlcreator.h"

#include "ui/lib/controls/ccontrol.h"
#include "ui/uidescription/iuidescription.h"
#include "ui/uidescription/uiattributes.h"
#include "ui/uidescription/uidescriptionlog.h"
#include "ui/uidescription/uiviewcreator.h"
#include "ui/uidescription/viewcreator/creatorhelpers.h"

namespace VSTGUI::UIViewCreator {

IdStringPtr ControlCreator::getBaseViewName() const
{
	return kCView;
}

CView* ControlCreator::create(const UIAttributes&, const IUIDescription*) const
{
	return nullptr;
}

bool ControlCreator::apply(CView* view, const UIAttributes& attributes, const IUIDescription* description) const
{
	auto* control = dynamic_cast<CControl*>(view);
	if (!control)
		return false;

	// An absent or empty "control-tag" leaves both tag and listener as they are.
	if (const std::string* tagName = attributes.getAttributeValue("control-tag"); tagName && !tagName->empty())
	{
		// A number stands for itself; a name is the description's.
		int32_t tag = -1;
		// "12" gives tag 12; a name is looked up in the description, and without one the tag
		// becomes -1.
		if (!UIAttributes::stringToInteger(*tagName, tag))
			tag = description ? description->getTagForName(tagName->c_str()) : -1;
		control->setTag(tag);
		if (description)
			if (auto* listener = description->getControlListener(tagName->c_str()))
				control->setListener(listener);
	}

	float number = 0.f;
	// Values outside float range are logged and skipped, keeping the control's current value.
	if (getFloatAttribute(attributes, "min-value", number))
		control->setMin(number);
	if (getFloatAttribute(attributes, "max-value", number))
		control->setMax(number);
	if (getFloatAttribute(attributes, "default-value", number))
		control->setDefaultValue(number);
	if (getFloatAttribute(attributes, "wheel-inc-value", number))
		control->setWheelInc(number);
	return true;
}

} // namespace VSTGUI::UIViewCreator
