/*
 * Holds a label's own text and draws it over the background, asking for a redraw only when the
 * text really changes.
 */
#include "ui/lib/controls/ctextlabel.h"

namespace VSTGUI {

// A null text becomes empty.
CTextLabel::CTextLabel(const CRect& viewSize, UTF8StringPtr text_, CBitmap* bitmap, int32_t style_)
: CParamDisplay(viewSize, bitmap, style_), text(text_ ? text_ : "")
{
}

void CTextLabel::setText(const std::string& newText)
{
	if (text == newText)
		return;
	text = newText;
	drawStyleChanged();
}

void CTextLabel::draw(CDrawContext* context)
{
	drawBack(context);
	drawText(context, text);
	setDirty(false);
}

} // namespace VSTGUI
