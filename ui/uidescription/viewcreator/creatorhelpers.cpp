/*
 * Shared attribute readers for the control creators. Each leaves its target untouched when the
 * attribute is absent or refused, so a creator's defaults stand.
 */
#include "ui/uidescription/viewcreator/creatorhelpers.h"

#include "ui/lib/controls/ccontrol.h"
#include "ui/uidescription/uiattributes.h"
#include "ui/uidescription/uidescriptionlog.h"

#include <cmath>
#include <limits>

namespace VSTGUI::UIViewCreator {

bool getFloatAttribute(const UIAttributes& attributes, const std::string& name, float& value)
{
	double number = 0.;
	if (!attributes.getDoubleAttribute(name, number))
		return false;
	// 1e39 or infinity exceeds the float maximum and is refused instead of being cast.
	if (std::abs(number) > static_cast<double>(std::numeric_limits<float>::max()))
	{
		logUIDescription("%s %g is too large, left out", name.c_str(), number);
		return false;
	}
	value = static_cast<float>(number);
	return true;
}

void applyStyleFlag(const UIAttributes& attributes, const std::string& name, int32_t flag, int32_t& style)
{
	bool state = false;
	if (attributes.getBooleanAttribute(name, state))
		style = state ? (style | flag) : (style & ~flag);
}

bool getOrientationAttribute(const UIAttributes& attributes, const std::string& name, bool& horizontal)
{
	const std::string* value = attributes.getAttributeValue(name);
	if (!value)
		return false;
	if (*value == "horizontal" || *value == "vertical")
	{
		horizontal = *value == "horizontal";
		return true;
	}
	logUIDescription("unknown %s \"%s\", left out", name.c_str(), value->c_str());
	// Returning false leaves horizontal unchanged for the caller.
	return false;
}

void applyMultiBitmapAttributes(IMultiBitmapControl& control, const UIAttributes& attributes)
{
	double height = 0.;
	if (attributes.getDoubleAttribute("height-of-one-image", height))
	{
		// A height of zero is accepted; only negatives are refused.
		if (height >= 0.)
			control.setHeightOfOneImage(height);
		else
			logUIDescription("height-of-one-image %g is negative, left out", height);
	}
	int32_t count = 0;
	if (attributes.getIntegerAttribute("sub-pixmaps", count))
	{
		// 0 leaves the count to the bitmap's height.
		if (count > 0)
			control.setNumSubPixmaps(count);
		else if (count < 0)
			logUIDescription("sub-pixmaps %d is negative, left out", count);
	}
}

} // namespace VSTGUI::UIViewCreator
