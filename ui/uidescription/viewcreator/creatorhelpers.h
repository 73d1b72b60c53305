// Small readers the control creators share: numbers as floats, style flags,
// orientations and multi-bitmap attributes.
#pragma once

#include "ui/lib/vstguifwd.h"

#include <cstdint>
#include <string>

namespace VSTGUI {

class UIAttributes;
class IMultiBitmapControl;
class IUIDescription;

namespace UIViewCreator {

// A finite number that fits a float.
bool getFloatAttribute(const UIAttributes& attributes, const std::string& name, float& value);
// "true" sets `flag` in `style`, "false" clears it; absent leaves it.
void applyStyleFlag(const UIAttributes& attributes, const std::string& name, int32_t flag, int32_t& style);
// "horizontal" or "vertical"; an unknown word is logged and ignored.
bool getOrientationAttribute(const UIAttributes& attributes, const std::string& name, bool& horizontal);
// "height-of-one-image" and "sub-pixmaps".
void applyMultiBitmapAttributes(IMultiBitmapControl& control, const UIAttributes& attributes);
// Looks a colour attribute up and calls `set` with it when present.
template <typename Setter>
void applyColor(const UIAttributes& attributes, const std::string& name, const IUIDescription* description,
                Setter set);

} // namespace UIViewCreator
} // namespace VSTGUI

#include "ui/lib/ccolor.h"
#include "ui/uidescription/uiattributes.h"
#include "ui/uidescription/uiviewcreator.h"

namespace VSTGUI::UIViewCreator {

template <typename Setter>
void applyColor(const UIAttributes& attributes, const std::string& name, const IUIDescription* description,
                Setter set)
{
	CColor color;
	if (stringToColor(attributes.getAttributeValue(name), color, description))
		set(color);
}

} // namespace VSTGUI::UIViewCreator
