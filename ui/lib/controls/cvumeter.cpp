/*
 * Draws a level meter by splitting its rectangle at the point litOffsetFor computes. The lit part
 * comes from the on bitmap and the rest from the off bitmap. Each draw lets the shown level fall
 * toward the value by at most the decrease step, and the shown level is kept in the old-value slot
 * between redraws.
 */
#include "ui/lib/controls/cvumeter.h"

#include "ui/lib/cbitmap.h"

namespace VSTGUI {

CVuMeter::CVuMeter(const CRect& viewSize, CBitmap* onBitmap, CBitmap* offBitmap_, int32_t nbLed_, int32_t style_)
: CControl(viewSize, nullptr, 0, onBitmap), offBitmap(offBitmap_), nbLed(nbLed_ > 0 ? nbLed_ : 1), style(style_)
{
}

void CVuMeter::setOffBitmap(CBitmap* bitmap)
{
	offBitmap = bitmap;
	setDirty();
}

void CVuMeter::setDirty(bool state)
{
	CView::setDirty(state);
}

CCoord CVuMeter::litOffsetFor(float normalizedValue) const
{
	auto* on = getOnBitmap();
	if (!on)
		return 0.;
	const auto leds = static_cast<float>(nbLed);
	if (style & kHorizontal)
	{
		// E.g. 10 LEDs at 0.44 light int(4.4 + 0.5) = 4, so the split sits at 0.4 of the width.
		const auto lit = static_cast<int32_t>(leds * normalizedValue + 0.5f);
		return static_cast<CCoord>(static_cast<float>(lit) / leds) * on->getWidth();
	}
	// Vertical meters count the unlit LEDs from the top, so a higher value gives a smaller offset.
	const auto unlit = static_cast<int32_t>(leds * (1.f - normalizedValue) + 0.5f);
	return static_cast<CCoord>(static_cast<float>(unlit) / leds) * on->getHeight();
}

void CVuMeter::draw(CDrawContext* context)
{
	auto* on = getOnBitmap();
	if (!on)
		return;
	bounceValue();
	// The shown value falls at most by the step per redraw and rises at once.
	float shown = getOldValue() - decreaseValue;
	if (shown < value)
		shown = value;
	setOldValue(shown);
	// A zero range shows the meter fully unlit.
	const float normalized = getRange() == 0.f ? 0.f : (shown - getMin()) / getRange();

	const CRect& area = getViewSize();
	CRect onRect(area);
	CRect offRect(area);
	CPoint onOffset;
	CPoint offOffset;
	const CCoord split = litOffsetFor(normalized);
	if (style & kHorizontal)
	{
		offOffset.x = split;
		offRect.left += split;
		onRect.right = area.left + split;
	}
	else
	{
		// The on bitmap is offset by the same split, so its lower part lines up with the lit area.
		onOffset.y = split;
		offRect.bottom = area.top + split;
		onRect.top += split;
	}
	if (offBitmap)
		offBitmap->draw(context, offRect, offOffset);
	on->draw(context, onRect, onOffset);
	CView::setDirty(false);
}

} // namespace VSTGUI
