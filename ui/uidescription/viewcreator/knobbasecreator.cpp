/*
 * Applies the attributes that all knobs share to an existing CKnobBase. Its create makes nothing,
 * so the knob views themselves come from other creators. Angles are read in degrees and stored in
 * radians.
 */
#include "ui/uidescription/viewcreator/knobbasecreator.h"

#include "ui/lib/controls/cknob.h"
#include "ui/uidescription/uiattributes.h"
#include "ui/uidescription/viewcreator/controlcreator.h"
#include "ui/uidescription/viewcreator/creatorhelpers.h"

#include <numbers>

namespace VSTGUI::UIViewCreator {

namespace {
// For example, 90 degrees gives 90 / 180 × π, which is about 1.5708 radians.
float degreesToRadians(float degrees)
{
	return degrees / 180.f * std::numbers::pi_v<float>;
}
} // namespace

IdStringPtr KnobBaseCreator::getBaseViewName() const
{
	return kCControl;
}

CView* KnobBaseCreator::create(const UIAttributes&, const IUIDescription*) const
{
	// Null, because this creator only configures CKnobBase objects and never constructs one.
	return nullptr;
}

bool KnobBaseCreator::apply(CView* view, const UIAttributes& attributes, const IUIDescription*) const
{
	auto* knob = dynamic_cast<CKnobBase*>(view);
	if (!knob)
		return false;
	// One variable is reused for every attribute. Each setter runs only when its attribute parses,
	// so an absent attribute keeps the knob's current value.
	float number = 0.f;
	if (getFloatAttribute(attributes, "angle-start", number))
		knob->setStartAngle(degreesToRadians(number));
	if (getFloatAttribute(attributes, "angle-range", number))
		knob->setRangeAngle(degreesToRadians(number));
	if (getFloatAttribute(attributes, "value-inset", number))
		knob->setInsetValue(number);
	if (getFloatAttribute(attributes, "zoom-factor", number))
		knob->setZoomFactor(number);
	if (getFloatAttribute(attributes, "knob-range", number))
		knob->setKnobRange(number);
	return true;
}

} // namespace VSTGUI::UIViewCreator
