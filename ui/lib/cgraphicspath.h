// A recorded path (lines, arcs, rectangles, ellipses) for a draw context.
#pragma once

#include "ui/lib/cgraphicstransform.h"
#include "ui/lib/vstguibase.h"

#include <vector>

namespace VSTGUI {

class CGraphicsPath : public CBaseObject
{
public:
	enum class ElementType
	{
		kBeginSubpath,
		kLine,
		kArc,
		kRect,
		kEllipse,
		kCloseSubpath
	};
	struct Element
	{
		ElementType type;
		CRect rect;       // kArc, kRect, kEllipse: the bounds; kBeginSubpath, kLine: left/top
		double startAngle; // kArc, degrees clockwise from 3 o'clock
		double endAngle;
		bool clockwise;
	};

	void beginSubpath(const CPoint& start);
	void addLine(const CPoint& to);
	void addArc(const CRect& rect, double startAngle, double endAngle, bool clockwise = true);
	void addRect(const CRect& rect);
	void addEllipse(const CRect& rect);
	void addRoundRect(const CRect& rect, CCoord radius);
	void closeSubpath();

	const std::vector<Element>& getElements() const { return elements; }
	bool empty() const { return elements.empty(); }

private:
	std::vector<Element> elements;
};

} // namespace VSTGUI
