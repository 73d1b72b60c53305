/*
 * Makes plain CView objects, 50 by 50 at first, and applies the attributes shared by views:
 * position and size, background bitmap, three flags, tooltip and opacity. getBaseViewName returns
 * null, so this creator names no base. Negative sizes and opacities outside 0..1 are logged and
 * skipped.
 */
#include "ui/uidescription/viewcreator/viewcreator.h"

#include "ui/lib/cview.h"
#include "ui/uidescription/uiattributes.h"
#include "ui/uidescription/uidescriptionlog.h"
#include "ui/uidescription/uiviewcreator.h"

namespace VSTGUI {
namespace UIViewCreator {

IdStringPtr ViewCreator::getViewName() const
{
	return kCView;
}

IdStringPtr ViewCreator::getBaseViewName() const
{
	return nullptr;
}

CView* ViewCreator::create(const UIAttributes&, const IUIDescription*) const
{
	return new CView(CRect(0, 0, 50, 50));
}

bool ViewCreator::apply(CView* view, const UIAttributes& attributes, const IUIDescription* description) const
{
	// Origin and size edit one copy of the bounds, so the view is resized at most once. For
	// example, origin "10, 20" and size "30, 40" on a 50 by 50 view give a rect from 10,20 to
	// 40,60.
	CRect rect = view->getViewSize();
	CPoint point;
	if (attributes.getPointAttribute(kAttrOrigin, point))
		rect.moveTo(point.x, point.y);
	if (attributes.getPointAttribute(kAttrSize, point))
	{
		if (point.x >= 0. && point.y >= 0.)
			rect.setSize(point);
		else
			logUIDescription("size \"%s\" is negative, left out", attributes.getAttributeValue(kAttrSize)->c_str());
	}
	// The mouseable area follows the new bounds. When nothing changed, neither call is made.
	if (rect != view->getViewSize())
	{
		view->setViewSize(rect, false);
		view->setMouseableArea(rect);
	}

	CBitmap* bitmap = nullptr;
	if (stringToBitmap(attributes.getAttributeValue(kAttrBitmap), bitmap, description))
		view->setBackground(bitmap);

	bool flag = false;
	if (attributes.getBooleanAttribute(kAttrTransparent, flag))
		view->setTransparency(flag);
	if (attributes.getBooleanAttribute(kAttrMouseEnabled, flag))
		view->setMouseEnabled(flag);
	if (attributes.getBooleanAttribute(kAttrWantsFocus, flag))
		view->setWantsFocus(flag);

	if (const std::string* tooltip = attributes.getAttributeValue(kAttrTooltip))
		view->setTooltipText(tooltip->c_str());

	double opacity = 1.;
	if (attributes.getDoubleAttribute(kAttrOpacity, opacity))
	{
		// Opacity must lie in 0..1 before it narrows to float, so 1.5 is logged and skipped.
		if (opacity >= 0. && opacity <= 1.)
			view->setAlphaValue(static_cast<float>(opacity));
		else
			logUIDescription("opacity %g lies outside 0 to 1, left out", opacity);
	}
	return true;
}

} // namespace UIViewCreator
} // namespace VSTGUI
