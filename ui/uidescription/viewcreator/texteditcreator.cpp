/*
 * Makes CTextEdit views and applies the double-click style flag and two boolean behaviours. Its
 * base is CTextLabel, whose attributes this apply does not read.
 */
#include "ui/uidescription/viewcreator/texteditcreator.h"

#include "ui/lib/controls/ctextedit.h"
#include "ui/uidescription/uiattributes.h"
#include "ui/uidescription/viewcreator/creatorhelpers.h"
#include "ui/uidescription/viewcreator/textlabelcreator.h"

namespace VSTGUI::UIViewCreator {

IdStringPtr TextEditCreator::getBaseViewName() const
{
	return kCTextLabel;
}

CView* TextEditCreator::create(const UIAttributes&, const IUIDescription*) const
{
	return new CTextEdit(CRect(0, 0, 0, 0));
}

bool TextEditCreator::apply(CView* view, const UIAttributes& attributes, const IUIDescription*) const
{
	auto* edit = dynamic_cast<CTextEdit*>(view);
	if (!edit)
		return false;
	// Only kDoubleClickStyle changes, and the other style bits, such as those the param display
	// sets, are kept.
	int32_t style = edit->getStyle();
	applyStyleFlag(attributes, "style-doubleclick", kDoubleClickStyle, style);
	edit->setStyle(style);
	// One flag serves both booleans, and each setter runs only when its attribute parses.
	bool flag = false;
	if (attributes.getBooleanAttribute("immediate-text-change", flag))
		edit->setImmediateTextChange(flag);
	if (attributes.getBooleanAttribute("secure-style", flag))
		edit->setSecureStyle(flag);
	return true;
}

} // namespace VSTGUI::UIViewCreator
