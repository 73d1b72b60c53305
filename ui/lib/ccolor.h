// An 8-bit RGBA colour, the library colours and their description names.
#pragma once

#include "ui/lib/vstguifwd.h"

#include <string_view>

namespace VSTGUI {

// Defaults to opaque white; each channel holds 0..255.
struct CColor
{
	constexpr CColor(uint8_t r = 255, uint8_t g = 255, uint8_t b = 255, uint8_t a = 255)
	: red(r), green(g), blue(b), alpha(a)
	{
	}

	// All four channels count, so two transparent colours with different RGB values are unequal.
	constexpr bool operator==(const CColor& o) const
	{
		return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
	}
	constexpr bool operator!=(const CColor& o) const { return !(*this == o); }

	// Example: red 127 gives 127/255, about 0.498. T can be float where a caller needs float
	// values.
	template <typename T = double>
	T normRed() const
	{
		return static_cast<T>(red) / static_cast<T>(255);
	}
	template <typename T = double>
	T normGreen() const
	{
		return static_cast<T>(green) / static_cast<T>(255);
	}
	template <typename T = double>
	T normBlue() const
	{
		return static_cast<T>(blue) / static_cast<T>(255);
	}
	template <typename T = double>
	T normAlpha() const
	{
		return static_cast<T>(alpha) / static_cast<T>(255);
	}
	// Values from 0 to 1, clamped and rounded to 8 bits.
	void setNormRed(double v) { red = toByte(v); }
	void setNormGreen(double v) { green = toByte(v); }
	void setNormBlue(double v) { blue = toByte(v); }
	void setNormAlpha(double v) { alpha = toByte(v); }

	uint8_t red;
	uint8_t green;
	uint8_t blue;
	uint8_t alpha;

private:
	// Clamps to 0..1, then adds 0.5 before truncating to round to nearest: 0.5 gives 128, -1 gives
	// 0 and 2 gives 255.
	static uint8_t toByte(double v)
	{
		v = v < 0. ? 0. : (v > 1. ? 1. : v);
		return static_cast<uint8_t>(v * 255. + 0.5);
	}
};

// Transparent is white with zero alpha, so a black colour with zero alpha does not compare equal
// to it.
inline constexpr CColor kTransparentCColor(255, 255, 255, 0);
inline constexpr CColor kBlackCColor(0, 0, 0, 255);
inline constexpr CColor kWhiteCColor(255, 255, 255, 255);
inline constexpr CColor kGreyCColor(127, 127, 127, 255);
inline constexpr CColor kRedCColor(255, 0, 0, 255);
inline constexpr CColor kGreenCColor(0, 255, 0, 255);
inline constexpr CColor kBlueCColor(0, 0, 255, 255);
inline constexpr CColor kYellowCColor(255, 255, 0, 255);
inline constexpr CColor kMagentaCColor(255, 0, 255, 255);
inline constexpr CColor kCyanCColor(0, 255, 255, 255);
inline constexpr CColor kLtGreyCColor(184, 184, 184, 255);

// Finds a library colour by the name an editor description uses for it
// ("~ BlackCColor", "~ GreyCColor", "~ TransparentCColor", ...). Exact match.
bool lookupLibraryColor(std::string_view name, CColor& color);

} // namespace VSTGUI
