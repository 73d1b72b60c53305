/*
 * Splits a bitmap name of the form "base#<factor>x" into its base and a positive scale factor.
 */
#include "ui/uidescription/detail/scalefactorname.h"

#include "ui/uidescription/uiattributes.h"

namespace VSTGUI {
namespace Detail {

bool splitScaleFactorName(const std::string& name, std::string& baseName, double& scaleFactor)
{
	const size_t hash = name.rfind('#');
	// The last '#' is used, and it needs a non-empty base, at least one character after it and a
	// trailing 'x'. For "knob3#2x" the '#' sits at 5 and the size is 8, which equals 5 + 3.
	if (hash == std::string::npos || hash == 0 || name.size() < hash + 3 || name.back() != 'x')
		return false;
	double factor = 0.;
	// The text between '#' and 'x' ("2" in the example) must read as a number greater than zero;
	// the outputs are set only on success.
	if (!UIAttributes::stringToDouble(name.substr(hash + 1, name.size() - hash - 2), factor) || !(factor > 0.))
		return false;
	baseName = name.substr(0, hash);
	scaleFactor = factor;
	return true;
}

} // namespace Detail
} // namespace VSTGUI
