/*
 * Makes CTextLabel views and sets their text from "title". An absent title leaves the text as it
 * was constructed, while a present one replaces it.
 */
#include "ui/uidescription/viewcreator/textlabelcreator.h"

#include "ui/lib/controls/ctextlabel.h"
#include "ui/uidescription/uiattributes.h"
#include "ui/uidescription/viewcreator/paramdisplaycreator.h"

namespace VSTGUI::UIViewCreator {

IdStringPtr TextLabelCreator::getBaseViewName() const
{
	return kCParamDisplay;
}

CView* TextLabelCreator::create(const UIAttributes&, const IUIDescription*) const
{
	return new CTextLabel(CRect(0, 0, 0, 0));
}

bool TextLabelCreator::apply(CView* view, const UIAttributes& attributes, const IUIDescription*) const
{
	auto* label = dynamic_cast<CTextLabel*>(view);
	if (!label)
		return false;
	if (const std::string* title = attributes.getAttributeValue("title"))
		label->setText(*title);
	return true;
}

} // namespace VSTGUI::UIViewCreator
