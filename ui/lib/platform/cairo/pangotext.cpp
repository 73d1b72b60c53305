#include "ui/lib/platform/cairo/pangotext.h"

#include <cairo.h>
#include <map>
#include <pango/pangocairo.h>
#include <string>
#include <tuple>

namespace VSTGUI {

namespace {
void configure(PangoLayout* layout, const CFontDesc& font, bool antialias)
{
	PangoContext* context = pango_layout_get_context(layout);
	cairo_font_options_t* options = cairo_font_options_create();
	cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
	// Unhinted metrics keep the layout identical at scale 1 and 2; slight
	// hinting keeps small text sharp on the pixel grid.
	cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
	cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
	pango_cairo_context_set_font_options(context, options);
	cairo_font_options_destroy(options);
	// Fractional advances: widths in view units do not depend on the scale.
	pango_context_set_round_glyph_positions(context, FALSE);

	PangoFontDescription* desc = pango_font_description_new();
	pango_font_description_set_family(desc, PangoText::mappedFamily(font.getName()));
	// The size is in view units (pixels at scale 1), not points.
	pango_font_description_set_absolute_size(desc, font.getSize() * PANGO_SCALE);
	pango_font_description_set_weight(desc, (font.getStyle() & kBoldFace) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
	pango_font_description_set_style(desc, (font.getStyle() & kItalicFace) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
	pango_layout_set_font_description(layout, desc);
	pango_font_description_free(desc);

	if (font.getStyle() & (kUnderlineFace | kStrikethroughFace))
	{
		PangoAttrList* attributes = pango_attr_list_new();
		if (font.getStyle() & kUnderlineFace)
			pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
		if (font.getStyle() & kStrikethroughFace)
			pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
		pango_layout_set_attributes(layout, attributes);
		pango_attr_list_unref(attributes);
	}
	pango_layout_context_changed(layout);
}
} // namespace

const char* PangoText::mappedFamily(const std::string& family)
{
	// The library's fonts are Arial. Liberation Sans has Arial's metrics, so
	// text widths match; fontconfig's own substitute for Arial may be a wider
	// face (DejaVu Sans), so the mapping is made here rather than left to it.
	if (family == "Arial" || family.empty())
		return "Liberation Sans";
	return family.c_str();
}

PangoText::PangoText(cairo_t* cr_, const CFontDesc& font_, const char* utf8, bool antialias_)
: cr(cr_), layout(pango_cairo_create_layout(cr_)), font(font_), antialias(antialias_)
{
	configure(layout, font, antialias);
	pango_layout_set_text(layout, utf8, -1);
}

PangoText::~PangoText() noexcept
{
	g_object_unref(layout);
}

double PangoText::width() const
{
	PangoRectangle logical;
	pango_layout_get_extents(layout, nullptr, &logical);
	return static_cast<double>(logical.width) / PANGO_SCALE;
}

double PangoText::capHeight() const
{
	// Measured once per face, size and style on this thread.
	using Key = std::tuple<std::string, double, int32_t>;
	thread_local std::map<Key, double> cache;
	const Key key{font.getName(), font.getSize(), font.getStyle()};
	if (auto it = cache.find(key); it != cache.end())
		return it->second;
	PangoLayout* probe = pango_cairo_create_layout(cr);
	configure(probe, font, antialias);
	pango_layout_set_text(probe, "H", -1);
	PangoRectangle ink;
	pango_layout_get_extents(probe, &ink, nullptr);
	const double baseline = static_cast<double>(pango_layout_get_baseline(probe)) / PANGO_SCALE;
	const double height = baseline - static_cast<double>(ink.y) / PANGO_SCALE;
	g_object_unref(probe);
	cache.emplace(key, height);
	return height;
}

void PangoText::show(double x, double baselineY) const
{
	const double baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
	cairo_move_to(cr, x, baselineY - baseline);
	pango_cairo_show_layout(cr, layout);
	cairo_new_path(cr);
}

} // namespace VSTGUI
