// A point (or a size) in view coordinates.
#pragma once

#include "ui/lib/vstguifwd.h"

#include <cmath>

namespace VSTGUI {

// Every operation works on each coordinate separately, and the mutating ones return *this for
// chaining.
class CPoint
{
public:
	constexpr CPoint(CCoord x_ = 0., CCoord y_ = 0.) : x(x_), y(y_) {}

	// Sets both coordinates at once, e.g. p(3, 4).
	CPoint& operator()(CCoord x_, CCoord y_)
	{
		x = x_;
		y = y_;
		return *this;
	}
	// Exact floating-point comparison, with no tolerance.
	bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
	bool operator!=(const CPoint& other) const { return !(*this == other); }
	CPoint operator+(const CPoint& other) const { return {x + other.x, y + other.y}; }
	CPoint operator-(const CPoint& other) const { return {x - other.x, y - other.y}; }
	CPoint operator-() const { return {-x, -y}; }
	CPoint& operator+=(const CPoint& other)
	{
		x += other.x;
		y += other.y;
		return *this;
	}
	CPoint& operator-=(const CPoint& other)
	{
		x -= other.x;
		y -= other.y;
		return *this;
	}

	CPoint& offset(CCoord dx, CCoord dy)
	{
		x += dx;
		y += dy;
		return *this;
	}
	CPoint& offset(const CPoint& delta) { return *this += delta; }
	// Subtracts delta, undoing offset(delta).
	CPoint& offsetInverse(const CPoint& delta) { return *this -= delta; }
	// Rounds each coordinate to the nearest whole unit, with halves going away from zero, e.g. 2.5
	// to 3 and -2.5 to -3.
	CPoint& makeIntegral()
	{
		x = std::round(x);
		y = std::round(y);
		return *this;
	}

	CCoord x;
	CCoord y;
};

} // namespace VSTGUI
