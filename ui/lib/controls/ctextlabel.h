// A parameter display that shows a text of its own instead of its value.
#pragma once

#include "ui/lib/controls/cparamdisplay.h"

namespace VSTGUI {

class CTextLabel : public CParamDisplay
{
public:
	CTextLabel(const CRect& size, UTF8StringPtr text = nullptr, CBitmap* background = nullptr, int32_t style = 0);

	virtual void setText(const std::string& newText);
	const std::string& getText() const { return text; }

	void draw(CDrawContext* context) override;

protected:
	std::string text;
};

} // namespace VSTGUI
