/*
 * Makes CViewContainer views, 100 by 100 at first, and sets their background colour and its draw
 * style. A draw style name is turned into a CDrawStyle by its index in the name table.
 */
#include "ui/uidescription/viewcreator/viewcontainercreator.h"

#include "ui/lib/cviewcontainer.h"
#include "ui/uidescription/uiattributes.h"
#include "ui/uidescription/uidescriptionlog.h"
#include "ui/uidescription/uiviewcreator.h"

namespace VSTGUI {
namespace UIViewCreator {
namespace {

// In the order of CDrawStyle.
constexpr IdStringPtr kDrawStyleNames[] = {"stroked", "filled", "filled and stroked"};

} // namespace

IdStringPtr ViewContainerCreator::getViewName() const
{
	return kCViewContainer;
}

IdStringPtr ViewContainerCreator::getBaseViewName() const
{
	return kCView;
}

CView* ViewContainerCreator::create(const UIAttributes&, const IUIDescription*) const
{
	return new CViewContainer(CRect(0, 0, 100, 100));
}

bool ViewContainerCreator::apply(CView* view, const UIAttributes& attributes, const IUIDescription* description) const
{
	// Any view that is not a container makes apply return false before anything is set.
	CViewContainer* container = view->asViewContainer();
	if (container == nullptr)
		return false;
	CColor color;
	if (stringToColor(attributes.getAttributeValue(kAttrBackgroundColor), color, description))
		container->setBackgroundColor(color);
	if (const std::string* style = attributes.getAttributeValue(kAttrBackgroundColorDrawStyle))
	{
		bool known = false;
		// The index is the CDrawStyle value, so "filled" at index 1 gives CDrawStyle 1. A name
		// that matches none is logged, and the draw style stays as it was.
		for (size_t index = 0; index < std::size(kDrawStyleNames); ++index)
		{
			if (*style == kDrawStyleNames[index])
			{
				container->setBackgroundColorDrawStyle(static_cast<CDrawStyle>(index));
				known = true;
			}
		}
		if (!known)
			logUIDescription("unknown background-color-draw-style \"%s\", left out", style->c_str());
	}
	return true;
}

} // namespace UIViewCreator
} // namespace VSTGUI
