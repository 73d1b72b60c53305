// A control that shows its value as text over a background (a bitmap, or a
// filled and framed rectangle unless transparent).
#pragma once

#include "ui/lib/ccolor.h"
#include "ui/lib/cfont.h"
#include "ui/lib/controls/ccontrol.h"

#include <functional>
#include <string>

namespace VSTGUI {

enum CParamDisplayStyle : int32_t
{
	k3DIn = 1 << 0,
	k3DOut = 1 << 1,
	kShadowText = 1 << 2,
	kNoTextStyle = 1 << 3,
	kNoDrawStyle = 1 << 4,
	kNoFrame = 1 << 5,
	kRoundRectStyle = 1 << 6,
	// Text edits: editing starts on a double-click only.
	kDoubleClickStyle = 1 << 7,
};

class CParamDisplay : public CControl
{
public:
	// Writes the text for a value; false leaves the default "%.<precision>f".
	using ValueToStringFunction2 = std::function<bool(float value, std::string& result, CParamDisplay* display)>;

	CParamDisplay(const CRect& size, CBitmap* background = nullptr, int32_t style = 0);
	~CParamDisplay() noexcept override;

	void setValueToStringFunction2(ValueToStringFunction2 func) { valueToStringFunction = std::move(func); }
	// The text shown for a value.
	std::string valueToString(float val);

	//--- look
	virtual void setFont(CFontRef font);
	CFontRef getFont() const { return font; }
	virtual void setFontColor(CColor color);
	CColor getFontColor() const { return fontColor; }
	virtual void setBackColor(CColor color);
	CColor getBackColor() const { return backColor; }
	virtual void setFrameColor(CColor color);
	CColor getFrameColor() const { return frameColor; }
	virtual void setShadowColor(CColor color);
	CColor getShadowColor() const { return shadowColor; }
	void setShadowTextOffset(const CPoint& offset);
	CPoint getShadowTextOffset() const { return shadowTextOffset; }
	virtual void setHoriAlign(CHoriTxtAlign hAlign);
	CHoriTxtAlign getHoriAlign() const { return horiTxtAlign; }
	virtual void setTextInset(const CPoint& inset);
	CPoint getTextInset() const { return textInset; }
	// Degrees, clockwise, about the text rectangle's centre.
	void setTextRotation(double angle);
	double getTextRotation() const { return textRotation; }
	void setRoundRectRadius(const CCoord& radius);
	CCoord getRoundRectRadius() const { return roundRectRadius; }
	void setFrameWidth(const CCoord& width);
	CCoord getFrameWidth() const { return frameWidth; }
	virtual void setStyle(int32_t val);
	int32_t getStyle() const { return style; }
	void setAntialias(bool state);
	bool getAntialias() const { return antialias; }
	virtual void setPrecision(uint8_t precision);
	uint8_t getPrecision() const { return valuePrecision; }
	// Offset into the background bitmap.
	void setBackOffset(const CPoint& offset) { backOffset = offset; }
	const CPoint& getBackOffset() const { return backOffset; }

	void draw(CDrawContext* context) override;

protected:
	// The background: `newBack` or the view's bitmap, else (unless
	// transparent) the back colour with the frame and 3D styles.
	void drawBack(CDrawContext* context, CBitmap* newBack = nullptr);
	// The text inside the view less the text inset, clipped to it.
	void drawText(CDrawContext* context, const std::string& text);
	void drawText(CDrawContext* context, const std::string& text, const CRect& size);
	void drawStyleChanged() { setDirty(); }

	ValueToStringFunction2 valueToStringFunction;
	CHoriTxtAlign horiTxtAlign{kCenterText};
	int32_t style;
	uint8_t valuePrecision{2};
	SharedPointer<CFontDesc> font;
	CColor fontColor{kWhiteCColor};
	CColor backColor{kBlackCColor};
	CColor frameColor{kBlackCColor};
	CColor shadowColor{kRedCColor};
	CPoint textInset;
	CPoint shadowTextOffset{1., 1.};
	CPoint backOffset;
	CCoord roundRectRadius{6.};
	CCoord frameWidth{1.};
	double textRotation{0.};
	bool antialias{true};
};

} // namespace VSTGUI
