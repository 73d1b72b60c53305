// Draws on a cairo context in view units: the context's scale factor maps one
// unit to that many device pixels. Holds the drawing state (colours, line
// width, font, clip, global alpha, transform) with a save/restore stack.
#pragma once

#include "ui/lib/ccolor.h"
#include "ui/lib/cdrawdefs.h"
#include "ui/lib/cfont.h"
#include "ui/lib/cgraphicspath.h"
#include "ui/lib/cgraphicstransform.h"

#include <stack>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace VSTGUI {

class CDrawContext : public AtomicReferenceCounted
{
public:
	// `cr` draws in device pixels; `surfaceRect` is the drawable area in view
	// units; `scaleFactor` device pixels per view unit. The context takes its own
	// reference to `cr`.
	CDrawContext(cairo_t* cr, const CRect& surfaceRect, double scaleFactor);
	~CDrawContext() noexcept override;

	CDrawContext(const CDrawContext&) = delete;
	CDrawContext& operator=(const CDrawContext&) = delete;

	// Shapes
	using PointList = std::vector<CPoint>;
	void drawLine(const CPoint& start, const CPoint& end);
	void drawLines(const std::vector<std::pair<CPoint, CPoint>>& lines);
	void drawPolygon(const PointList& polygon, CDrawStyle drawStyle = kDrawStroked);
	// Stroked outlines lie inside the rectangle.
	void drawRect(const CRect& rect, CDrawStyle drawStyle = kDrawStroked);
	// Angles in degrees, clockwise from 3 o'clock; filled arcs are pie slices.
	void drawArc(const CRect& rect, float startAngle, float endAngle, CDrawStyle drawStyle = kDrawStroked);
	void drawEllipse(const CRect& rect, CDrawStyle drawStyle = kDrawStroked);
	void drawPoint(const CPoint& point, const CColor& color);
	// Makes the rectangle fully transparent.
	void clearRect(const CRect& rect);

	// Paths
	enum PathDrawMode
	{
		kPathFilled,
		kPathFilledEvenOdd,
		kPathStroked
	};
	SharedPointer<CGraphicsPath> createGraphicsPath();
	SharedPointer<CGraphicsPath> createRoundRectGraphicsPath(const CRect& rect, CCoord radius);
	void drawGraphicsPath(CGraphicsPath* path, PathDrawMode mode = kPathFilled,
	                      CGraphicsTransform* transformation = nullptr);

	// Bitmaps: the part of the picture from `offset` on, placed at the top left
	// of `dest` and clipped to `dest`.
	void drawBitmap(CBitmap* bitmap, const CRect& dest, const CPoint& offset = CPoint(0, 0), float alpha = 1.f);

	// Text (Pango). The rectangle form centres the capitals vertically; the
	// point form puts the baseline at the point.
	void drawString(UTF8StringPtr string, const CRect& rect, CHoriTxtAlign hAlign = kCenterText,
	                bool antialias = true);
	void drawString(UTF8StringPtr string, const CPoint& point, bool antialias = true);
	CCoord getStringWidth(UTF8StringPtr string);

	// State
	void setLineStyle(const CLineStyle& style);
	const CLineStyle& getLineStyle() const { return currentState.lineStyle; }
	void setLineWidth(CCoord width);
	CCoord getLineWidth() const { return currentState.frameWidth; }
	void setDrawMode(CDrawMode mode);
	CDrawMode getDrawMode() const { return currentState.drawMode; }
	// The clip replaces the previous one (it is not intersected with it).
	void setClipRect(const CRect& clip);
	CRect& getClipRect(CRect& clip) const;
	void resetClipRect();
	void setFillColor(const CColor& color);
	CColor getFillColor() const { return currentState.fillColor; }
	void setFrameColor(const CColor& color);
	CColor getFrameColor() const { return currentState.frameColor; }
	void setFontColor(const CColor& color);
	CColor getFontColor() const { return currentState.fontColor; }
	// A size or style other than 0 / -1 makes a copy of the font with them.
	void setFont(const CFontRef font, const CCoord& size = 0, const int32_t& style = -1);
	CFontRef getFont() const { return currentState.font; }
	// Multiplies every colour's and bitmap's alpha.
	void setGlobalAlpha(float newAlpha);
	float getGlobalAlpha() const { return currentState.globalAlpha; }

	void saveGlobalState();
	void restoreGlobalState();

	// Device pixels per view unit.
	double getScaleFactor() const { return scaleFactor; }
	const CRect& getSurfaceRect() const { return surfaceRect; }
	const CGraphicsTransform& getCurrentTransform() const;

	// Applies a transform while it lives (used to draw children in their
	// container's coordinates).
	class Transform
	{
	public:
		Transform(CDrawContext& context, const CGraphicsTransform& transformation);
		~Transform() noexcept;
		Transform(const Transform&) = delete;
		Transform& operator=(const Transform&) = delete;

	private:
		CDrawContext& context;
		bool pushed;
	};

	cairo_t* getCairo() const { return cr; }

protected:
	void pushTransform(const CGraphicsTransform& transformation);
	void popTransform();

private:
	struct State
	{
		SharedPointer<CFontDesc> font;
		CColor frameColor{kBlackCColor};
		CColor fillColor{kWhiteCColor};
		CColor fontColor{kWhiteCColor};
		CCoord frameWidth{1.};
		CRect clipRect;
		CLineStyle lineStyle;
		CDrawMode drawMode{kAliasing};
		float globalAlpha{1.f};
	};

	void applyClip();
	void applyMatrix();
	void setSourceColor(const CColor& color);
	void applyLineStyle();
	void applyAntialias();
	bool halfPixelShift() const;
	void fillAndStroke(CDrawStyle style);

	cairo_t* cr;
	CRect surfaceRect;
	double scaleFactor;
	State currentState;
	std::stack<State> globalStatesStack;
	std::stack<CGraphicsTransform> transformStack;
};

} // namespace VSTGUI
