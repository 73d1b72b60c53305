// Font descriptions: a family name, a size in view units (pixels at scale 1)
// and style flags; the library fonts ("~ NormalFont" and its siblings).
#pragma once

#include "ui/lib/vstguibase.h"

#include <string>
#include <string_view>

namespace VSTGUI {

enum CTxtFace
{
	kNormalFace = 0,
	kBoldFace = 1 << 1,
	kItalicFace = 1 << 2,
	kUnderlineFace = 1 << 3,
	kStrikethroughFace = 1 << 4
};

class CFontDesc : public CBaseObject
{
public:
	explicit CFontDesc(std::string name = "", CCoord size = 0., int32_t style = kNormalFace);
	CFontDesc(const CFontDesc& font);
	~CFontDesc() noexcept override = default;

	const std::string& getName() const { return name; }
	CCoord getSize() const { return size; }
	int32_t getStyle() const { return style; }
	void setName(const std::string& newName) { name = newName; }
	void setSize(CCoord newSize) { size = newSize; }
	void setStyle(int32_t newStyle) { style = newStyle; }

	bool operator==(const CFontDesc& other) const;
	bool operator!=(const CFontDesc& other) const { return !(*this == other); }

private:
	std::string name;
	CCoord size;
	int32_t style;
};

// The library fonts: Arial in several sizes (12 for kNormalFont), Symbol 12.
extern const CFontRef kSystemFont;
extern const CFontRef kNormalFontVeryBig;
extern const CFontRef kNormalFontBig;
extern const CFontRef kNormalFont;
extern const CFontRef kNormalFontSmall;
extern const CFontRef kNormalFontSmaller;
extern const CFontRef kNormalFontVerySmall;
extern const CFontRef kSymbolFont;

// Finds a library font by its description name ("~ NormalFont", "~ SystemFont",
// ...); nullptr when the name is not one of them.
CFontRef lookupLibraryFont(std::string_view name);

} // namespace VSTGUI
