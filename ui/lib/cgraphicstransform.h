// A 2-D affine transform (x' = m11 x + m12 y + dx, y' = m21 x + m22 y + dy).
#pragma once

#include "ui/lib/crect.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI {

// Fields are public and default to the identity; translate, scale and rotate each apply their step
// after the existing transform.
class CGraphicsTransform
{
public:
	double m11{1.};
	double m12{0.};
	double m21{0.};
	double m22{1.};
	double dx{0.};
	double dy{0.};

	constexpr CGraphicsTransform() = default;
	constexpr CGraphicsTransform(double a11, double a12, double a21, double a22, double tx, double ty)
	: m11(a11), m12(a12), m21(a21), m22(a22), dx(tx), dy(ty)
	{
	}

	CGraphicsTransform& translate(double x, double y)
	{
		dx += x;
		dy += y;
		return *this;
	}
	CGraphicsTransform& translate(const CPoint& p) { return translate(p.x, p.y); }
	// Because the scale applies afterwards, it also scales an earlier translation: translate(10,
	// 0) then scale(2, 2) leaves dx at 20.
	CGraphicsTransform& scale(double sx, double sy)
	{
		*this = CGraphicsTransform(sx, 0., 0., sy, 0., 0.) * *this;
		return *this;
	}
	// Rotation by `angle` degrees, clockwise on screen (y points down).
	CGraphicsTransform& rotate(double angle)
	{
		// With y pointing down, 90 degrees maps (1, 0) to (0, 1), so right turns to down.
		const double a = angle * M_PI / 180.;
		*this = CGraphicsTransform(std::cos(a), -std::sin(a), std::sin(a), std::cos(a), 0., 0.) * *this;
		return *this;
	}

	void transform(CCoord& x, CCoord& y) const
	{
		// Both results are computed before writing, so y uses the original x.
		const CCoord x2 = m11 * x + m12 * y + dx;
		const CCoord y2 = m21 * x + m22 * y + dy;
		x = x2;
		y = y2;
	}
	CPoint& transform(CPoint& p) const
	{
		transform(p.x, p.y);
		return p;
	}
	// Transforms the corners and keeps their bounding box.
	CRect& transform(CRect& r) const
	{
		CPoint a(r.left, r.top), b(r.right, r.top), c(r.left, r.bottom), d(r.right, r.bottom);
		transform(a);
		transform(b);
		transform(c);
		transform(d);
		// Rotations grow the rectangle: a 10 x 10 square rotated 45 degrees gives a box about 14.1
		// wide.
		r.left = std::min({a.x, b.x, c.x, d.x});
		r.right = std::max({a.x, b.x, c.x, d.x});
		r.top = std::min({a.y, b.y, c.y, d.y});
		r.bottom = std::max({a.y, b.y, c.y, d.y});
		return r;
	}

	bool isInvariant() const { return *this == CGraphicsTransform(); }
	bool isOnlyTranslate() const { return m11 == 1. && m12 == 0. && m21 == 0. && m22 == 1.; }

	CGraphicsTransform inverse() const
	{
		const double det = m11 * m22 - m12 * m21;
		// A singular matrix yields the identity rather than an inverse.
		if (det == 0.)
			return {};
		const double i11 = m22 / det, i12 = -m12 / det, i21 = -m21 / det, i22 = m11 / det;
		// The inverse offset is the inverse matrix applied to the negated offset: a pure
		// translate(10, 5) inverts to dx -10, dy -5.
		return {i11, i12, i21, i22, -(i11 * dx + i12 * dy), -(i21 * dx + i22 * dy)};
	}

	// (a * b) applies b first, then a.
	CGraphicsTransform operator*(const CGraphicsTransform& b) const
	{
		return {m11 * b.m11 + m12 * b.m21, m11 * b.m12 + m12 * b.m22, m21 * b.m11 + m22 * b.m21,
		        m21 * b.m12 + m22 * b.m22, m11 * b.dx + m12 * b.dy + dx, m21 * b.dx + m22 * b.dy + dy};
	}
	bool operator==(const CGraphicsTransform& o) const
	{
		return m11 == o.m11 && m12 == o.m12 && m21 == o.m21 && m22 == o.m22 && dx == o.dx && dy == o.dy;
	}
	bool operator!=(const CGraphicsTransform& o) const { return !(*this == o); }
};

} // namespace VSTGUI
