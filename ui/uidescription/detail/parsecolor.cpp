/*
 * Parses "#rrggbb" or "#rrggbbaa" into a CColor, with two hex digits per channel and alpha 255
 * when the string gives none.
 */
#include "ui/uidescription/detail/parsecolor.h"

#include <cstdint>

namespace VSTGUI {
namespace Detail {
namespace {

int hexDigit(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

} // namespace

bool parseColor(const std::string& text, CColor& color)
{
	if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
		return false;
	uint8_t channels[4] = {0, 0, 0, 255};
	// Length 7 runs i from 0 to 2 and length 9 runs i from 0 to 3. Example: "#ff8000" gives 255,
	// 128, 0, 255.
	for (size_t i = 0; i * 2 + 1 < text.size(); ++i)
	{
		const int high = hexDigit(text[1 + i * 2]);
		const int low = hexDigit(text[2 + i * 2]);
		// On a bad digit the function returns before color is assigned, so the output keeps its
		// earlier value.
		if (high < 0 || low < 0)
			return false;
		channels[i] = static_cast<uint8_t>(high * 16 + low);
	}
	color = CColor(channels[0], channels[1], channels[2], channels[3]);
	return true;
}

} // namespace Detail
} // namespace VSTGUI
