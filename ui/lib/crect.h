// A rectangle: left/top inclusive, right/bottom exclusive, in view coordinates.
#pragma once

#include "ui/lib/cpoint.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI {

class CRect
{
public:
	constexpr CRect() = default;
	constexpr CRect(CCoord left_, CCoord top_, CCoord right_, CCoord bottom_)
	: left(left_), top(top_), right(right_), bottom(bottom_)
	{
	}
	// origin and size
	constexpr CRect(const CPoint& origin, const CPoint& size)
	: left(origin.x), top(origin.y), right(origin.x + size.x), bottom(origin.y + size.y)
	{
	}

	CRect& operator()(CCoord l, CCoord t, CCoord r, CCoord b)
	{
		return set(l, t, r, b);
	}
	CRect& set(CCoord l, CCoord t, CCoord r, CCoord b)
	{
		left = l;
		top = t;
		right = r;
		bottom = b;
		return *this;
	}
	bool operator==(const CRect& o) const
	{
		return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
	}
	bool operator!=(const CRect& o) const { return !(*this == o); }

	CCoord getWidth() const { return right - left; }
	CCoord getHeight() const { return bottom - top; }
	CRect& setWidth(CCoord width)
	{
		right = left + width;
		return *this;
	}
	CRect& setHeight(CCoord height)
	{
		bottom = top + height;
		return *this;
	}
	CPoint getTopLeft() const { return {left, top}; }
	CPoint getTopRight() const { return {right, top}; }
	CPoint getBottomLeft() const { return {left, bottom}; }
	CPoint getBottomRight() const { return {right, bottom}; }
	CPoint getSize() const { return {getWidth(), getHeight()}; }
	CPoint getCenter() const { return {left + getWidth() / 2., top + getHeight() / 2.}; }
	CRect& setTopLeft(const CPoint& p)
	{
		left = p.x;
		top = p.y;
		return *this;
	}
	CRect& setBottomRight(const CPoint& p)
	{
		right = p.x;
		bottom = p.y;
		return *this;
	}
	CRect& setSize(const CPoint& size)
	{
		right = left + size.x;
		bottom = top + size.y;
		return *this;
	}

	CRect& offset(CCoord dx, CCoord dy)
	{
		left += dx;
		right += dx;
		top += dy;
		bottom += dy;
		return *this;
	}
	CRect& offset(const CPoint& delta) { return offset(delta.x, delta.y); }
	CRect& offsetInverse(const CPoint& delta) { return offset(-delta.x, -delta.y); }
	CRect& moveTo(CCoord x, CCoord y) { return offset(x - left, y - top); }
	CRect& moveTo(const CPoint& p) { return moveTo(p.x, p.y); }
	// Moves the rectangle so that its top left corner is the origin.
	CRect& originize() { return offset(-left, -top); }

	// Shrinks each side by dx (left, right) and dy (top, bottom); negative grows.
	CRect& inset(CCoord dx, CCoord dy)
	{
		left += dx;
		right -= dx;
		top += dy;
		bottom -= dy;
		return *this;
	}
	CRect& inset(const CPoint& delta) { return inset(delta.x, delta.y); }
	CRect& extend(CCoord dx, CCoord dy) { return inset(-dx, -dy); }
	CRect& extend(const CPoint& delta) { return inset(-delta.x, -delta.y); }

	bool isEmpty() const { return right <= left || bottom <= top; }
	bool pointInside(const CPoint& p) const
	{
		return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
	}
	// Touching rectangles count as overlapping, as in the library.
	bool rectOverlap(const CRect& r) const
	{
		return !(right < r.left || left > r.right || bottom < r.top || top > r.bottom);
	}
	// Intersects with `r`; an empty result keeps zero width or height.
	CRect& bound(const CRect& r)
	{
		left = std::max(left, r.left);
		top = std::max(top, r.top);
		right = std::min(right, r.right);
		bottom = std::min(bottom, r.bottom);
		if (right < left)
			right = left;
		if (bottom < top)
			bottom = top;
		return *this;
	}
	// Smallest rectangle holding both (an empty operand is ignored).
	CRect& unite(const CRect& r)
	{
		if (r.isEmpty())
			return *this;
		if (isEmpty())
			return *this = r;
		left = std::min(left, r.left);
		top = std::min(top, r.top);
		right = std::max(right, r.right);
		bottom = std::max(bottom, r.bottom);
		return *this;
	}
	CRect& normalize()
	{
		if (left > right)
			std::swap(left, right);
		if (top > bottom)
			std::swap(top, bottom);
		return *this;
	}
	// Grows to whole units: left/top down, right/bottom up.
	CRect& makeIntegral()
	{
		left = std::floor(left);
		top = std::floor(top);
		right = std::ceil(right);
		bottom = std::ceil(bottom);
		return *this;
	}
	// Centers this rectangle inside `r`.
	CRect& centerInside(const CRect& r)
	{
		CPoint c = r.getCenter();
		return moveTo(c.x - getWidth() / 2., c.y - getHeight() / 2.);
	}

	CCoord left{0.};
	CCoord top{0.};
	CCoord right{0.};
	CCoord bottom{0.};
};

} // namespace VSTGUI
