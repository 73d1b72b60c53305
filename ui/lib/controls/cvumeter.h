// A level meter drawn from an "on" bitmap (its background) and an optional
// "off" bitmap. Without an off bitmap only the lit part is drawn, so whatever
// lies behind the meter shows through the rest.
#pragma once

#include "ui/lib/controls/ccontrol.h"

namespace VSTGUI {

class CVuMeter : public CControl
{
public:
	CVuMeter(const CRect& size, CBitmap* onBitmap = nullptr, CBitmap* offBitmap = nullptr, int32_t nbLed = 1,
	         int32_t style = kVertical);

	void setOnBitmap(CBitmap* bitmap) { setBackground(bitmap); }
	CBitmap* getOnBitmap() const { return getBackground(); }
	void setOffBitmap(CBitmap* bitmap);
	CBitmap* getOffBitmap() const { return offBitmap; }
	void setNbLed(int32_t nb) { nbLed = nb > 0 ? nb : 1; }
	int32_t getNbLed() const { return nbLed; }
	void setStyle(int32_t newStyle) { style = newStyle; }
	int32_t getStyle() const { return style; }
	// How far the shown value may fall per redraw; 1 (or more) shows each
	// value at once.
	void setDecreaseStepValue(float value_) { decreaseValue = value_; }
	float getDecreaseStepValue() const { return decreaseValue; }

	// Where the lit part starts: for a vertical meter, the distance from the
	// top, round(nbLed x (1 - v)) / nbLed x the bitmap's height.
	CCoord litOffsetFor(float normalizedValue) const;

	void draw(CDrawContext* context) override;
	// The shown value falls by steps, so it stays apart from the value while
	// it falls: only the view's own flag is cleared here.
	void setDirty(bool state = true) override;

private:
	SharedPointer<CBitmap> offBitmap;
	int32_t nbLed;
	int32_t style;
	float decreaseValue{0.1f};
};

} // namespace VSTGUI
