/*
 * Implements font descriptions and the fixed library fonts. The fonts are static objects exposed
 * through the k pointers and found by their description name with lookupLibraryFont.
 */
#include "ui/lib/cfont.h"

namespace VSTGUI {

CFontDesc::CFontDesc(std::string name_, CCoord size_, int32_t style_)
: name(std::move(name_)), size(size_), style(style_)
{
}

// The base object is default-constructed rather than copied, so the copy starts with its own base
// state.
CFontDesc::CFontDesc(const CFontDesc& font)
: CBaseObject(), name(font.name), size(font.size), style(font.style)
{
}

bool CFontDesc::operator==(const CFontDesc& other) const
{
	// The comparison is exact: sizes 12 and 12.5 differ, and so do names that differ only in case.
	return name == other.name && size == other.size && style == other.style;
}

namespace {
// The library's fonts live as long as the process; users remember and forget
// them like any font, and the initial reference is never given up.
CFontDesc gSystemFont("Arial", 12);
CFontDesc gNormalFontVeryBig("Arial", 18);
CFontDesc gNormalFontBig("Arial", 14);
CFontDesc gNormalFont("Arial", 12);
CFontDesc gNormalFontSmall("Arial", 11);
CFontDesc gNormalFontSmaller("Arial", 10);
CFontDesc gNormalFontVerySmall("Arial", 9);
CFontDesc gSymbolFont("Symbol", 12);

// Pairs a description name with the library font it selects.
struct NamedFont
{
	std::string_view name;
	CFontRef font;
};
} // namespace

const CFontRef kSystemFont = &gSystemFont;
const CFontRef kNormalFontVeryBig = &gNormalFontVeryBig;
const CFontRef kNormalFontBig = &gNormalFontBig;
const CFontRef kNormalFont = &gNormalFont;
const CFontRef kNormalFontSmall = &gNormalFontSmall;
const CFontRef kNormalFontSmaller = &gNormalFontSmaller;
const CFontRef kNormalFontVerySmall = &gNormalFontVerySmall;
const CFontRef kSymbolFont = &gSymbolFont;

CFontRef lookupLibraryFont(std::string_view name)
{
	// The table is rebuilt on each call from the exported pointers, so it names the same static
	// objects they do.
	const NamedFont fonts[] = {
	    {"~ SystemFont", kSystemFont},
	    {"~ NormalFontVeryBig", kNormalFontVeryBig},
	    {"~ NormalFontBig", kNormalFontBig},
	    {"~ NormalFont", kNormalFont},
	    {"~ NormalFontSmall", kNormalFontSmall},
	    {"~ NormalFontSmaller", kNormalFontSmaller},
	    {"~ NormalFontVerySmall", kNormalFontVerySmall},
	    {"~ SymbolFont", kSymbolFont},
	};
	// A linear, case-sensitive match: "~ NormalFont" finds kNormalFont, while "~ normalfont" finds
	// nothing.
	for (const auto& entry : fonts)
		if (entry.name == name)
			return entry.font;
	return nullptr;
}

} // namespace VSTGUI
