/*
 * Lays out, places and draws captions through Pango on cairo, using a font configuration that
 * holds only a regular and a bold file of one pinned family. loadTypeface must run first: it fills
 * the file-level font map, and makeLayout throws without it. drawText and measureText both build a
 * layout and pass it to place, which aligns x by ink and puts the middle of the capitals at y
 * using capHeight; only drawText then paints. Every layout is released after use.
 */
#include "resources/bitmaps/Typeface.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <stdexcept>
#include <string_view>

namespace bitmaps {
namespace {

// Checked against fontconfig's match and set on every font description.
constexpr const char* kFamily = "Liberation Sans";
// Null until loadTypeface succeeds; after that, it is kept for the life of the process.
PangoFontMap* fontMap = nullptr;

// Finds the installed file of one style through the system's fontconfig and refuses
// anything that is not the pinned family (fontconfig would silently substitute).
std::string faceFile(const char* style)
{
    // The pattern asks for family and style; the substitution steps fill in defaults before
    // matching.
    FcPattern* pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, kFamily, FC_STYLE, FcTypeString,
                                        style, nullptr);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    FcChar8* family = nullptr;
    FcChar8* path = nullptr;
    // The family comparison rejects any fallback family that fontconfig returned instead.
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch
        && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch
        && std::string_view(reinterpret_cast<const char*>(family)) == kFamily)
        file = reinterpret_cast<const char*>(path);
    if (match)
        FcPatternDestroy(match);
    // Empty when there is no match, the family differs, or the match has no file.
    if (file.empty())
        throw std::runtime_error(std::string("font ") + kFamily + " " + style
                                 + " is not installed (Debian package fonts-liberation2)");
    return file;
}

PangoLayout* makeLayout(cairo_t* cr, const std::string& text, const TextStyle& style)
{
    if (!fontMap)
        throw std::runtime_error("loadTypeface was not called");
    // A fresh context per layout, with hinting off and metrics unrounded, so glyph advances scale
    // linearly with the transform.
    PangoContext* context = pango_font_map_create_context(fontMap);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    // Unrounded glyph positions: the 2x layout is the 1x layout doubled.
    pango_context_set_round_glyph_positions(context, FALSE);
    // Copies cr's current transformation into the context, so the layout is made for the active
    // scale.
    pango_cairo_update_context(cr, context);

    PangoLayout* layout = pango_layout_new(context);
    // The layout keeps its own reference to the context.
    g_object_unref(context);
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, kFamily);
    pango_font_description_set_weight(description,
                                      style.weight == Weight::Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(description, style.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    // Zero tracking adds no attribute list. Tracking is converted to Pango units and truncated
    // toward zero.
    if (style.tracking != 0.0) {
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes,
                               pango_attr_letter_spacing_new(static_cast<int>(style.tracking * PANGO_SCALE)));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    return layout;
}

struct Placement
{
    double left, top; // where the layout's origin goes
    TextBox ink;
};

// Height of the capitals above the baseline, measured on an H of the same style.
double capHeight(cairo_t* cr, const TextStyle& style);

// Example with Align::Centre: x = 100, ink.x = 1 and ink width 40 give left = 100 - 1 - 20 = 79.
// The ink then runs from 80 to 120, centred on 100.
Placement place(cairo_t* cr, PangoLayout* layout, const TextStyle& style, double x, double y, Align align)
{
    PangoRectangle ink{};
    pango_layout_get_extents(layout, &ink, nullptr);
    // Aligned by the ink, so letter spacing and side bearings do not shift the text.
    const double inkLeft = static_cast<double>(ink.x) / PANGO_SCALE;
    const double inkWidth = static_cast<double>(ink.width) / PANGO_SCALE;
    const double baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    double left = x - inkLeft;
    if (align == Align::Centre)
        left = x - inkLeft - inkWidth / 2.0;
    else if (align == Align::Right)
        left = x - inkLeft - inkWidth;
    // Example: y = 92, a cap height of 8 and a baseline 10 below the origin give top = 86. The
    // baseline falls at 96 and the capitals span 88 to 96, centred on 92.
    const double top = y + capHeight(cr, style) / 2.0 - baseline;
    // The ink box is shifted by the layout's own ink offset, so it is in the same user units as x
    // and y.
    return {left, top,
            {left + static_cast<double>(ink.x) / PANGO_SCALE, top + static_cast<double>(ink.y) / PANGO_SCALE,
             static_cast<double>(ink.width) / PANGO_SCALE, static_cast<double>(ink.height) / PANGO_SCALE}};
}

double capHeight(cairo_t* cr, const TextStyle& style)
{
    // A separate layout on every call; tracking is dropped because it does not change the height
    // of H.
    PangoLayout* layout = makeLayout(cr, "H", {style.size, style.weight, 0.0});
    PangoRectangle ink{};
    pango_layout_get_extents(layout, &ink, nullptr);
    // Baseline minus the top of H's ink: how far the capitals rise above the baseline.
    const double height = static_cast<double>(pango_layout_get_baseline(layout) - ink.y) / PANGO_SCALE;
    g_object_unref(layout);
    return height;
}

} // namespace

void loadTypeface()
{
    // Repeated calls return here once the font map exists.
    if (fontMap)
        return;
    if (!FcInit())
        throw std::runtime_error("fontconfig failed to start");
    // Both faces are looked up before anything is created, so a missing face throws early.
    const std::string regular = faceFile("Regular");
    const std::string bold = faceFile("Bold");
    // A configuration with only the two files: no substitution, no system hinting rules.
    FcConfig* config = FcConfigCreate();
    if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(regular.c_str()))
        || !FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(bold.c_str())))
        throw std::runtime_error("cannot load " + regular + " or " + bold);
    // A FreeType map is needed so that a fontconfig configuration can be set on it.
    fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (!fontMap)
        throw std::runtime_error("Pango has no FreeType font map");
    // From here on, Pango resolves the family only among the two added files.
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), config);
    FcConfigDestroy(config); // the font map holds its own reference
}

TextBox drawText(cairo_t* cr, const std::string& text, const TextStyle& style, const Colour& colour, double x,
                 double y, Align align)
{
    PangoLayout* layout = makeLayout(cr, text, style);
    const Placement at = place(cr, layout, style, x, y, align);
    // The save and restore keep the colour and current point from leaking to the caller.
    cairo_save(cr);
    setSource(cr, colour);
    cairo_move_to(cr, at.left, at.top);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
    return at.ink;
}

TextBox measureText(cairo_t* cr, const std::string& text, const TextStyle& style, double x, double y, Align align)
{
    // Same layout and placement as drawText, so it returns the box drawText would, without
    // painting.
    PangoLayout* layout = makeLayout(cr, text, style);
    const Placement at = place(cr, layout, style, x, y, align);
    g_object_unref(layout);
    return at.ink;
}

} // namespace bitmaps
