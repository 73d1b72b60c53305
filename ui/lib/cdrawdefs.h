// Drawing modes and line styles of a draw context.
#pragma once

#include "ui/lib/vstguifwd.h"

#include <vector>

namespace VSTGUI {

enum CDrawModeFlags : uint32_t
{
	kAliasing = 0,
	kAntiAliasing = 1,
	// Coordinates are used as given; without it, odd-width lines are moved by
	// half a unit so they cover whole pixels.
	kNonIntegralMode = 0xF0000000
};

class CDrawMode
{
public:
	constexpr CDrawMode(uint32_t m = kAliasing) : mode(m) {}
	constexpr CDrawMode(CDrawModeFlags m) : mode(m) {}
	constexpr CDrawMode(CDrawModeFlags m1, CDrawModeFlags m2) : mode(static_cast<uint32_t>(m1) | m2) {}

	uint32_t modeIgnoringIntegralMode() const { return mode & ~static_cast<uint32_t>(kNonIntegralMode); }
	bool integralMode() const { return !(mode & kNonIntegralMode); }
	bool antiAliasing() const { return modeIgnoringIntegralMode() == kAntiAliasing; }

	uint32_t operator()() const { return mode; }
	bool operator==(const CDrawMode& o) const { return mode == o.mode; }
	bool operator!=(const CDrawMode& o) const { return mode != o.mode; }

private:
	uint32_t mode;
};

class CLineStyle
{
public:
	enum LineCap
	{
		kLineCapButt = 0,
		kLineCapRound,
		kLineCapSquare
	};
	enum LineJoin
	{
		kLineJoinMiter = 0,
		kLineJoinRound,
		kLineJoinBevel
	};
	using CoordVector = std::vector<CCoord>;

	CLineStyle(LineCap cap = kLineCapButt, LineJoin join = kLineJoinMiter, CCoord dashPhase_ = 0.,
	           CoordVector dashLengths_ = {})
	: lineCap(cap), lineJoin(join), dashPhase(dashPhase_), dashLengths(std::move(dashLengths_))
	{
	}

	LineCap getLineCap() const { return lineCap; }
	LineJoin getLineJoin() const { return lineJoin; }
	CCoord getDashPhase() const { return dashPhase; }
	// Dash lengths in multiples of the line width; empty for a solid line.
	const CoordVector& getDashLengths() const { return dashLengths; }
	void setLineCap(LineCap cap) { lineCap = cap; }
	void setLineJoin(LineJoin join) { lineJoin = join; }
	void setDashPhase(CCoord phase) { dashPhase = phase; }
	void setDashLengths(CoordVector lengths) { dashLengths = std::move(lengths); }

	bool operator==(const CLineStyle& o) const
	{
		return lineCap == o.lineCap && lineJoin == o.lineJoin && dashPhase == o.dashPhase &&
		       dashLengths == o.dashLengths;
	}
	bool operator!=(const CLineStyle& o) const { return !(*this == o); }

private:
	LineCap lineCap;
	LineJoin lineJoin;
	CCoord dashPhase;
	CoordVector dashLengths;
};

extern const CLineStyle kLineSolid;
extern const CLineStyle kLineOnOffDash;

} // namespace VSTGUI
