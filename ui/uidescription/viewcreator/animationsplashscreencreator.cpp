/*
 * Builds the animation splash screen control and applies its splash attributes. create makes an
 * empty one (zero rect, tag -1, no listener or bitmap), and the factory's chain then runs this
 * apply, followed by the applies of the control and view creators, which fill in tag and frame.
 */
#include "ui/uidescription/viewcreator/animationsplashscreencreator.h"

#include "ui/lib/controls/csplashscreen.h"
#include "ui/uidescription/uiattributes.h"
#include "ui/uidescription/uidescriptionlog.h"
#include "ui/uidescription/uiviewcreator.h"
#include "ui/uidescription/viewcreator/controlcreator.h"

namespace VSTGUI::UIViewCreator {

IdStringPtr AnimationSplashScreenCreator::getBaseViewName() const
{
	return kCControl;
}

CView* AnimationSplashScreenCreator::create(const UIAttributes&, const IUIDescription*) const
{
	return new CAnimationSplashScreen(CRect(0, 0, 0, 0), -1, nullptr, nullptr);
}

bool AnimationSplashScreenCreator::apply(CView* view, const UIAttributes& attributes,
                                         const IUIDescription* description) const
{
	auto* splash = dynamic_cast<CAnimationSplashScreen*>(view);
	if (!splash)
		return false;
	CBitmap* bitmap = nullptr;
	// An empty value clears the splash bitmap; an absent one leaves it.
	if (stringToBitmap(attributes.getAttributeValue("splash-bitmap"), bitmap, description))
		splash->setSplashBitmap(bitmap);

	// Origin and size change the current rect independently; giving one keeps the other as it was.
	CRect splashRect = splash->getSplashRect();
	CPoint point;
	if (attributes.getPointAttribute("splash-origin", point))
		splashRect.moveTo(point);
	if (attributes.getPointAttribute("splash-size", point))
	{
		if (point.x >= 0. && point.y >= 0.)
			splashRect.setSize(point);
		else
			logUIDescription("splash-size is negative, left out");
	}
	splash->setSplashRect(splashRect);

	int32_t number = 0;
	if (attributes.getIntegerAttribute("animation-index", number))
	{
		// Checked before the unsigned cast, which would turn -1 into a huge index.
		if (number >= 0)
			splash->setAnimationIndex(static_cast<uint32_t>(number));
		else
			logUIDescription("animation-index %d is negative, left out", number);
	}
	if (attributes.getIntegerAttribute("animation-time", number))
	{
		if (number >= 0)
			splash->setAnimationTime(static_cast<uint32_t>(number));
		else
			logUIDescription("animation-time %d is negative, left out", number);
	}
	return true;
}

} // namespace VSTGUI::UIViewCreator
