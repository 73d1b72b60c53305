/*
 * Turns the control's value into text and paints it over a background. Each look setter stores a
 * value only when it differs, then marks the view dirty through drawStyleChanged, so repeated
 * calls cause no redraw. draw combines drawBack and drawText; COptionMenu calls the same two
 * pieces with its own bitmap and text.
 */
#include "ui/lib/controls/cparamdisplay.h"

#include "ui/lib/cbitmap.h"
#include "ui/lib/cdrawcontext.h"

#include <cstdio>

namespace VSTGUI {

CParamDisplay::CParamDisplay(const CRect& viewSize, CBitmap* bitmap, int32_t style_)
: CControl(viewSize, nullptr, -1, bitmap), style(style_), font(kNormalFont)
{
}

CParamDisplay::~CParamDisplay() noexcept = default;

std::string CParamDisplay::valueToString(float val)
{
	std::string result;
	// A custom function that returns true wins. If it returns false, anything it wrote into result
	// is discarded and the numeric format is used.
	if (valueToStringFunction && valueToStringFunction(val, result, this))
		return result;
	char format[16];
	// Builds the format string first: precision 2 gives "%.2f", so 0.5 shows as "0.50".
	std::snprintf(format, sizeof(format), "%%.%uf", static_cast<unsigned>(valuePrecision));
	char text[64];
	std::snprintf(text, sizeof(text), format, static_cast<double>(val));
	return text;
}

//--- look ----------------------------------------------------------------------

void CParamDisplay::setFont(CFontRef newFont)
{
	// A null font is ignored and the current font is kept.
	if (!newFont)
		return;
	font = newFont;
	drawStyleChanged();
}

void CParamDisplay::setFontColor(CColor color)
{
	if (fontColor != color)
	{
		fontColor = color;
		drawStyleChanged();
	}
}

void CParamDisplay::setBackColor(CColor color)
{
	if (backColor != color)
	{
		backColor = color;
		drawStyleChanged();
	}
}

void CParamDisplay::setFrameColor(CColor color)
{
	if (frameColor != color)
	{
		frameColor = color;
		drawStyleChanged();
	}
}

void CParamDisplay::setShadowColor(CColor color)
{
	if (shadowColor != color)
	{
		shadowColor = color;
		drawStyleChanged();
	}
}

void CParamDisplay::setShadowTextOffset(const CPoint& offset)
{
	if (shadowTextOffset != offset)
	{
		shadowTextOffset = offset;
		drawStyleChanged();
	}
}

void CParamDisplay::setHoriAlign(CHoriTxtAlign hAlign)
{
	if (horiTxtAlign != hAlign)
	{
		horiTxtAlign = hAlign;
		drawStyleChanged();
	}
}

void CParamDisplay::setTextInset(const CPoint& inset)
{
	if (textInset != inset)
	{
		textInset = inset;
		drawStyleChanged();
	}
}

void CParamDisplay::setTextRotation(double angle)
{
	// Wraps the angle into 0..360: -90 becomes 270 and 450 becomes 90. 360 itself is kept, not
	// turned into 0.
	while (angle < 0.)
		angle += 360.;
	while (angle > 360.)
		angle -= 360.;
	if (textRotation != angle)
	{
		textRotation = angle;
		drawStyleChanged();
	}
}

void CParamDisplay::setRoundRectRadius(const CCoord& radius)
{
	if (roundRectRadius != radius)
	{
		roundRectRadius = radius;
		drawStyleChanged();
	}
}

void CParamDisplay::setFrameWidth(const CCoord& width)
{
	if (frameWidth != width)
	{
		frameWidth = width;
		drawStyleChanged();
	}
}

void CParamDisplay::setStyle(int32_t val)
{
	if (style != val)
	{
		style = val;
		drawStyleChanged();
	}
}

void CParamDisplay::setAntialias(bool state)
{
	if (antialias != state)
	{
		antialias = state;
		drawStyleChanged();
	}
}

void CParamDisplay::setPrecision(uint8_t precision)
{
	if (valuePrecision != precision)
	{
		valuePrecision = precision;
		drawStyleChanged();
	}
}

//--- drawing -------------------------------------------------------------------

void CParamDisplay::draw(CDrawContext* context)
{
	// kNoDrawStyle skips both background and text and leaves the dirty flag set.
	if (style & kNoDrawStyle)
		return;
	drawBack(context);
	drawText(context, valueToString(value));
	setDirty(false);
}

void CParamDisplay::drawBack(CDrawContext* context, CBitmap* newBack)
{
	// A negative frame width means a 1-pixel line; zero suppresses the stroke below.
	const CCoord lineWidth = frameWidth < 0. ? 1. : frameWidth;
	const CRect& area = getViewSize();
	// A passed bitmap takes priority over the view's own background. The rectangle is painted only
	// when neither exists, and a transparent view then paints nothing.
	if (auto* bitmap = newBack ? newBack : getDrawBackground())
	{
		bitmap->draw(context, area, backOffset);
	}
	else if (!getTransparency())
	{
		// The plain frame is stroked only when no 3D style and no kNoFrame is set, since the 3D
		// edges are drawn separately afterwards.
		const bool stroke = !(style & (k3DIn | k3DOut | kNoFrame)) && lineWidth > 0.;
		context->setDrawMode(kAntiAliasing);
		context->setFillColor(backColor);
		context->setFrameColor(frameColor);
		context->setLineStyle(kLineSolid);
		context->setLineWidth(lineWidth);
		CRect pathRect(area);
		// Insetting by half the line width keeps the whole stroke inside the view: width 2 on a
		// 0..100 rectangle paths at 1..99 and paints 0..100.
		if (stroke || (style & kRoundRectStyle))
			pathRect.inset(lineWidth / 2., lineWidth / 2.);
		// For round rects the path comes ready with the radius; otherwise an empty path gets the
		// rectangle added.
		auto path = (style & kRoundRectStyle) ? context->createRoundRectGraphicsPath(pathRect, roundRectRadius)
		                                      : context->createGraphicsPath();
		if (!(style & kRoundRectStyle))
			path->addRect(pathRect);
		context->drawGraphicsPath(path, CDrawContext::kPathFilled);
		if (stroke)
			context->drawGraphicsPath(path, CDrawContext::kPathStroked);
	}
	// These edges are drawn even over a bitmap background or on a transparent view.
	if (style & (k3DIn | k3DOut))
	{
		// Light and dark edges: the back colour on top and left for 3D-in.
		CRect r(area);
		r.inset(lineWidth / 2., lineWidth / 2.);
		context->setDrawMode(kAliasing);
		context->setLineWidth(lineWidth);
		context->setLineStyle(kLineSolid);
		context->setFrameColor((style & k3DIn) ? backColor : frameColor);
		context->drawLine(r.getBottomLeft(), r.getTopLeft());
		context->drawLine(r.getTopLeft(), r.getTopRight());
		context->setFrameColor((style & k3DIn) ? frameColor : backColor);
		context->drawLine(r.getTopRight(), r.getBottomRight());
		context->drawLine(r.getBottomRight(), r.getBottomLeft());
	}
}

void CParamDisplay::drawText(CDrawContext* context, const std::string& text)
{
	drawText(context, text, getViewSize());
}

void CParamDisplay::drawText(CDrawContext* context, const std::string& text, const CRect& area)
{
	// Nothing is drawn, and no state is saved, for an empty string or with kNoTextStyle.
	if ((style & kNoTextStyle) || text.empty())
		return;
	// Saving the state lets restoreGlobalState at the end undo the narrowed clip.
	context->saveGlobalState();
	CRect textRect(area);
	textRect.inset(textInset.x, textInset.y);
	CRect clip;
	context->getClipRect(clip);
	// The clip becomes the existing clip bounded by the inset text rectangle, so text cannot spill
	// past the inset.
	clip.bound(textRect);
	context->setClipRect(clip);

	{
		CGraphicsTransform rotation;
		if (textRotation != 0.)
		{
			const CPoint centre = textRect.getCenter();
			// Moves the centre to the origin, rotates, then moves it back, so the text turns about
			// its own centre rather than the context's origin.
			rotation.translate(-centre.x, -centre.y).rotate(textRotation).translate(centre);
		}
		// The rotation is applied only for this inner block, which closes before
		// restoreGlobalState.
		CDrawContext::Transform transform(*context, rotation);
		context->setDrawMode(kAntiAliasing);
		context->setFont(font);
		// The shadow is drawn first, shifted by shadowTextOffset, so the main text lies on top of
		// it.
		if (style & kShadowText)
		{
			CRect shadowRect(textRect);
			shadowRect.offset(shadowTextOffset);
			context->setFontColor(shadowColor);
			context->drawString(text.c_str(), shadowRect, horiTxtAlign, antialias);
		}
		context->setFontColor(fontColor);
		context->drawString(text.c_str(), textRect, horiTxtAlign, antialias);
	}
	context->restoreGlobalState();
}

} // namespace VSTGUI
