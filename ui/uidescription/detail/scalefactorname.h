// A bitmap's representation for a scaled display is named after the bitmap with "#<factor>x"
// appended("knob3#2x"), and joined to the bitmap of the plain name.
#pragma once

#include <string>

namespace VSTGUI {
namespace Detail {

/** For "knob3#2x": base "knob3" and factor 2. False for a name without a valid suffix. */
bool splitScaleFactorName(const std::string& name, std::string& baseName, double& scaleFactor);

} // namespace Detail
} // namespace VSTGUI
