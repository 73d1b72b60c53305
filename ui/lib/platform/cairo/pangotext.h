// One line of text laid out by Pango for a cairo context, in the context's
// user units.
#pragma once

#include "ui/lib/cfont.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace VSTGUI {

class PangoText
{
public:
	PangoText(cairo_t* cr, const CFontDesc& font, const char* utf8, bool antialias);
	~PangoText() noexcept;
	PangoText(const PangoText&) = delete;
	PangoText& operator=(const PangoText&) = delete;

	// Advance width of the text.
	double width() const;
	// Height of the capitals above the baseline for this font.
	double capHeight() const;
	// Draws with the first baseline at (x, baselineY) in the current source.
	void show(double x, double baselineY) const;

	// The family Pango is asked for when a font names `family`.
	static const char* mappedFamily(const std::string& family);

private:
	cairo_t* cr;
	PangoLayout* layout;
	const CFontDesc& font;
	bool antialias;
};

} // namespace VSTGUI
