/*
 * Eases progress as fraction^factor: factor 2 gives 0.25 at half the length.
 */
#include "ui/lib/animation/timingfunctions.h"

#include <cmath>

namespace VSTGUI::Animation {

float PowerTimingFunction::getPosition(uint32_t milliseconds) const
{
	return std::pow(fraction(milliseconds), factor);
}

} // namespace VSTGUI::Animation
