/*
 * Maps the colour names an editor description uses to library colours by a linear search over a
 * fixed table.
 */
#include "ui/lib/ccolor.h"

namespace VSTGUI {

namespace {
struct NamedColor
{
	std::string_view name;
	CColor color;
};

constexpr NamedColor kLibraryColors[] = {
    {"~ BlackCColor", kBlackCColor},     {"~ WhiteCColor", kWhiteCColor},
    {"~ GreyCColor", kGreyCColor},       {"~ RedCColor", kRedCColor},
    {"~ GreenCColor", kGreenCColor},     {"~ BlueCColor", kBlueCColor},
    {"~ YellowCColor", kYellowCColor},   {"~ CyanCColor", kCyanCColor},
    {"~ MagentaCColor", kMagentaCColor}, {"~ LtGreyCColor", kLtGreyCColor},
    {"~ TransparentCColor", kTransparentCColor},
};
} // namespace

bool lookupLibraryColor(std::string_view name, CColor& color)
{
	for (const auto& entry : kLibraryColors)
	{
		// The comparison is exact and case-sensitive; an unknown name leaves `color` untouched.
		if (entry.name == name)
		{
			color = entry.color;
			return true;
		}
	}
	return false;
}

} // namespace VSTGUI
