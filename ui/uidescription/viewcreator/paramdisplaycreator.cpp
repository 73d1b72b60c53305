/*
 * Makes CParamDisplay views and applies the text display attributes: font, four colours,
 * alignment, insets and offsets, rotation, corner radius, frame width, precision, antialiasing and
 * style flags. Each setter runs only when its attribute is present and parses, so a missing
 * attribute leaves the display's current value. Unknown words and out-of-range numbers are logged
 * and skipped, and apply still returns true.
 */
#include "ui/uidescription/viewcreator/paramdisplaycreator.h"

#include "ui/lib/controls/cparamdisplay.h"
#include "ui/uidescription/iuidescription.h"
#include "ui/uidescription/uiattributes.h"
#include "ui/uidescription/uidescriptionlog.h"
#include "ui/uidescription/uiviewcreator.h"
#include "ui/uidescription/viewcreator/controlcreator.h"
#include "ui/uidescription/viewcreator/creatorhelpers.h"

namespace VSTGUI::UIViewCreator {

namespace {
// Maps the three accepted words to horizontal alignments. Matching is exact and case-sensitive, so
// "Left" is logged and the alignment stays as it was.
void applyAlignment(CParamDisplay& display, const UIAttributes& attributes)
{
	const std::string* value = attributes.getAttributeValue("text-alignment");
	if (!value)
		return;
	if (*value == "left")
		display.setHoriAlign(kLeftText);
	else if (*value == "center")
		display.setHoriAlign(kCenterText);
	else if (*value == "right")
		display.setHoriAlign(kRightText);
	else
		logUIDescription("unknown text-alignment \"%s\", left out", value->c_str());
}
} // namespace

IdStringPtr ParamDisplayCreator::getBaseViewName() const
{
	return kCControl;
}

CView* ParamDisplayCreator::create(const UIAttributes&, const IUIDescription*) const
{
	return new CParamDisplay(CRect(0, 0, 0, 0));
}

bool ParamDisplayCreator::apply(CView* view, const UIAttributes& attributes, const IUIDescription* description) const
{
	auto* display = dynamic_cast<CParamDisplay*>(view);
	if (!display)
		return false;

	// The font name is looked up in the description. With no description, or when no font has that
	// name, the current font stays.
	if (const std::string* fontName = attributes.getAttributeValue("font"); fontName && description)
		if (CFontRef font = description->getFont(fontName->c_str()))
			display->setFont(font);
	applyColor(attributes, "font-color", description, [&](CColor c) { display->setFontColor(c); });
	applyColor(attributes, "back-color", description, [&](CColor c) { display->setBackColor(c); });
	applyColor(attributes, "frame-color", description, [&](CColor c) { display->setFrameColor(c); });
	applyColor(attributes, "shadow-color", description, [&](CColor c) { display->setShadowColor(c); });
	applyAlignment(*display, attributes);

	// One point is reused for the three point attributes, since each is consumed at once.
	CPoint point;
	if (attributes.getPointAttribute("text-inset", point))
		display->setTextInset(point);
	if (attributes.getPointAttribute("text-shadow-offset", point))
		display->setShadowTextOffset(point);
	if (attributes.getPointAttribute("background-offset", point))
		display->setBackOffset(point);
	double number = 0.;
	if (attributes.getDoubleAttribute("text-rotation", number))
		display->setTextRotation(number);
	if (attributes.getDoubleAttribute("round-rect-radius", number))
		display->setRoundRectRadius(number);
	if (attributes.getDoubleAttribute("frame-width", number))
		display->setFrameWidth(number);
	int32_t precision = 0;
	// Precision is bounded to 0..16 before the narrowing cast to uint8_t. For example, 20 is
	// logged and skipped, and 300 never reaches the cast, where it would wrap to 44.
	if (attributes.getIntegerAttribute("value-precision", precision))
	{
		if (precision >= 0 && precision <= 16)
			display->setPrecision(static_cast<uint8_t>(precision));
		else
			logUIDescription("value-precision %d lies outside 0 to 16, left out", precision);
	}
	bool antialias = true;
	if (attributes.getBooleanAttribute("font-antialias", antialias))
		display->setAntialias(antialias);

	// Other style bits (a text edit's double-click, a menu's styles) stay.
	int32_t style = display->getStyle();
	// applyStyleFlag updates only the local copy, and the single setStyle below writes all seven
	// flag changes at once.
	applyStyleFlag(attributes, "style-3D-in", k3DIn, style);
	applyStyleFlag(attributes, "style-3D-out", k3DOut, style);
	applyStyleFlag(attributes, "style-no-frame", kNoFrame, style);
	applyStyleFlag(attributes, "style-no-text", kNoTextStyle, style);
	applyStyleFlag(attributes, "style-no-draw", kNoDrawStyle, style);
	applyStyleFlag(attributes, "style-shadow-text", kShadowText, style);
	applyStyleFlag(attributes, "style-round-rect", kRoundRectStyle, style);
	display->setStyle(style);
	return true;
}

} // namespace VSTGUI::UIViewCreator
