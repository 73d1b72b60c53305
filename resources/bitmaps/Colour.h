#pragma once
// Colours of the editor art: one palette, so every picture agrees with the background.

#include <cairo.h>
#include <cstdint>

namespace bitmaps {

struct Colour
{
    double r, g, b, a;

    // From 0xRRGGBB with an optional opacity.
    static constexpr Colour hex(std::uint32_t rgb, double alpha = 1.0)
    {
        return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
    }
    constexpr Colour withAlpha(double alpha) const { return {r, g, b, alpha}; }
};

inline void setSource(cairo_t* cr, const Colour& c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

inline void addStop(cairo_pattern_t* pattern, double offset, const Colour& c)
{
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, c.a);
}

namespace palette {

// Editor ground: a dark graphite with a cool cast.
constexpr Colour groundTop = Colour::hex(0x20242b);
constexpr Colour groundBottom = Colour::hex(0x15181d);
constexpr Colour headerBar = Colour::hex(0x111317);
constexpr Colour rule = Colour::hex(0x30363f);
constexpr Colour ruleHighlight = Colour::hex(0x3a414b, 0.35);
constexpr Colour well = Colour::hex(0x0c0e11);
constexpr Colour wellEdge = Colour::hex(0x2b3139);

// Text on the ground.
constexpr Colour sectionText = Colour::hex(0xb7c0ca);
constexpr Colour captionText = Colour::hex(0x8e98a4);
constexpr Colour unitText = Colour::hex(0x7d8793);
constexpr Colour scaleText = Colour::hex(0x737d89);
constexpr Colour scaleTick = Colour::hex(0x353c46);
constexpr Colour scaleTickStrong = Colour::hex(0x59636f);
constexpr Colour brandText = Colour::hex(0xe8ecf0);

// The lit state of every switch and the product's accent: an icy blue.
constexpr Colour accent = Colour::hex(0x4fb4e8);
constexpr Colour accentBright = Colour::hex(0x8fd3f5);
constexpr Colour accentDeep = Colour::hex(0x1f6f9f);
constexpr Colour onAccentText = Colour::hex(0x08141c);

// Button faces.
constexpr Colour faceTop = Colour::hex(0x30353d);
constexpr Colour faceBottom = Colour::hex(0x23272d);
constexpr Colour faceDarkTop = Colour::hex(0x23272d);
constexpr Colour faceDarkBottom = Colour::hex(0x181b20);
constexpr Colour facePressedTop = Colour::hex(0x15181c);
constexpr Colour facePressedBottom = Colour::hex(0x1d2126);
constexpr Colour faceEdgeDark = Colour::hex(0x0b0c0e);
constexpr Colour faceText = Colour::hex(0xaab3bd);
constexpr Colour faceTextDim = Colour::hex(0x646d78);
constexpr Colour ledOff = Colour::hex(0x2c3038);
constexpr Colour bypassTop = Colour::hex(0xe0483e);
constexpr Colour bypassBottom = Colour::hex(0xa9271f);
constexpr Colour bypassEdge = Colour::hex(0x5a130f);

// Ring knobs: a light ceramic face, a light ring and a dark value arc.
constexpr Colour knobFaceTop = Colour::hex(0xeceef1);
constexpr Colour knobFaceBottom = Colour::hex(0xc9ced4);
constexpr Colour knobFaceRim = Colour::hex(0x8a929c);
constexpr Colour ringTrack = Colour::hex(0xc3c9d0);
constexpr Colour ringArc = Colour::hex(0x15476f);
constexpr Colour ringEdge = Colour::hex(0x07090b, 0.55);

// Value fields and menus drawn dark.
constexpr Colour fieldTop = Colour::hex(0x0b0d10);
constexpr Colour fieldBottom = Colour::hex(0x121519);
constexpr Colour fieldEdge = Colour::hex(0x363d47);
constexpr Colour symbolGrey = Colour::hex(0x8f98a3);

// Tracks and handles of the sliders.
constexpr Colour groove = Colour::hex(0x07080a);
constexpr Colour grooveLip = Colour::hex(0x3c434d);
constexpr Colour handleTop = Colour::hex(0x4a525d);
constexpr Colour handleBottom = Colour::hex(0x2c3139);
constexpr Colour handleEdge = Colour::hex(0x0a0b0d);
constexpr Colour handleLine = Colour::hex(0xffffff);

// Meters: blue in, green out, warm above 0 dB; the slow meters in pale tints.
constexpr Colour meterBlueLow = Colour::hex(0x1f6fb8);
constexpr Colour meterBlueHigh = Colour::hex(0x6cc8ff);
constexpr Colour meterGreenLow = Colour::hex(0x23924a);
constexpr Colour meterGreenHigh = Colour::hex(0x8be26d);
constexpr Colour meterHot = Colour::hex(0xffb43c);
constexpr Colour meterClip = Colour::hex(0xff4b3a);
constexpr Colour meterPaleBlue = Colour::hex(0xb8e2ff, 0.42);
constexpr Colour meterPaleGreen = Colour::hex(0xcdf5bd, 0.40);

} // namespace palette
} // namespace bitmaps
