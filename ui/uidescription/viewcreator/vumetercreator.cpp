/*
 * Makes CVuMeter views and applies the off bitmap, LED count, orientation and decrease step. Each
 * is set only when its attribute is present and valid, and a non-positive LED count is logged and
 * skipped.
 */
#include "ui/uidescription/viewcreator/vumetercreator.h"

#include "ui/lib/controls/cvumeter.h"
#include "ui/uidescription/uiattributes.h"
#include "ui/uidescription/uidescriptionlog.h"
#include "ui/uidescription/uiviewcreator.h"
#include "ui/uidescription/viewcreator/controlcreator.h"
#include "ui/uidescription/viewcreator/creatorhelpers.h"

namespace VSTGUI::UIViewCreator {

IdStringPtr VuMeterCreator::getBaseViewName() const
{
	return kCControl;
}

CView* VuMeterCreator::create(const UIAttributes&, const IUIDescription*) const
{
	// Starts vertical with 100 LEDs and no bitmaps until the attributes set them.
	return new CVuMeter(CRect(0, 0, 0, 0), nullptr, nullptr, 100, kVertical);
}

bool VuMeterCreator::apply(CView* view, const UIAttributes& attributes, const IUIDescription* description) const
{
	auto* meter = dynamic_cast<CVuMeter*>(view);
	if (!meter)
		return false;
	CBitmap* offBitmap = nullptr;
	if (stringToBitmap(attributes.getAttributeValue("off-bitmap"), offBitmap, description))
		meter->setOffBitmap(offBitmap);
	int32_t leds = 0;
	if (attributes.getIntegerAttribute("num-led", leds))
	{
		if (leds > 0)
			meter->setNbLed(leds);
		else
			logUIDescription("num-led %d is not positive, left out", leds);
	}
	bool horizontal = false;
	// Orientation replaces the whole style with a single axis bit, unlike the slider, which keeps
	// its other bits.
	if (getOrientationAttribute(attributes, "orientation", horizontal))
		meter->setStyle(horizontal ? kHorizontal : kVertical);
	float step = 0.f;
	if (getFloatAttribute(attributes, "decrease-step-value", step))
		meter->setDecreaseStepValue(step);
	return true;
}

} // namespace VSTGUI::UIViewCreator
