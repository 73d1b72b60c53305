// Colour values written in a description: "#rrggbb" or "#rrggbbaa" (hexadecimal; without
// alpha the colour is opaque).
#pragma once

#include "ui/lib/ccolor.h"

#include <string>

namespace VSTGUI {
namespace Detail {

bool parseColor(const std::string& text, CColor& color);

} // namespace Detail
} // namespace VSTGUI
