/*
 * Records path elements in call order without drawing anything; a draw context reads them back
 * through getElements. Single points are stored as zero-size rectangles at that point.
 */
#include "ui/lib/cgraphicspath.h"

#include <algorithm>

namespace VSTGUI {

void CGraphicsPath::beginSubpath(const CPoint& start)
{
	elements.push_back({ElementType::kBeginSubpath, CRect(start.x, start.y, start.x, start.y), 0., 0., true});
}

void CGraphicsPath::addLine(const CPoint& to)
{
	elements.push_back({ElementType::kLine, CRect(to.x, to.y, to.x, to.y), 0., 0., true});
}

void CGraphicsPath::addArc(const CRect& rect, double startAngle, double endAngle, bool clockwise)
{
	elements.push_back({ElementType::kArc, rect, startAngle, endAngle, clockwise});
}

void CGraphicsPath::addRect(const CRect& rect)
{
	elements.push_back({ElementType::kRect, rect, 0., 0., true});
}

void CGraphicsPath::addEllipse(const CRect& rect)
{
	elements.push_back({ElementType::kEllipse, rect, 0., 0., true});
}

void CGraphicsPath::addRoundRect(const CRect& rect, CCoord radius)
{
	// The radius is capped at half the shorter side: a 100 x 20 rectangle with radius 15 gets
	// radius 10, so its ends become half circles.
	radius = std::min({radius, rect.getWidth() / 2., rect.getHeight() / 2.});
	if (radius <= 0.)
	{
		addRect(rect);
		return;
	}
	const CCoord d = radius * 2.;
	// Starts on the top edge past the top-left corner, then adds one quarter arc per corner
	// clockwise in a 2r square, beginning at 270 degrees (12 o'clock); closing joins the last arc
	// back to the start.
	beginSubpath(CPoint(rect.left + radius, rect.top));
	addArc(CRect(rect.right - d, rect.top, rect.right, rect.top + d), 270., 360., true);
	addArc(CRect(rect.right - d, rect.bottom - d, rect.right, rect.bottom), 0., 90., true);
	addArc(CRect(rect.left, rect.bottom - d, rect.left + d, rect.bottom), 90., 180., true);
	addArc(CRect(rect.left, rect.top, rect.left + d, rect.top + d), 180., 270., true);
	closeSubpath();
}

void CGraphicsPath::closeSubpath()
{
	elements.push_back({ElementType::kCloseSubpath, CRect(), 0., 0., true});
}

} // namespace VSTGUI
