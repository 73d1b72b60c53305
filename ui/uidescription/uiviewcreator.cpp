/*
 * Turns attribute strings into colours and bitmaps through the description, with an empty value
 * meaning "none" rather than a failed lookup.
 */
#include "ui/uidescription/uiviewcreator.h"

#include "ui/lib/ccolor.h"
#include "ui/uidescription/iuidescription.h"

namespace VSTGUI {
namespace UIViewCreator {

bool stringToColor(const std::string* value, CColor& color, const IUIDescription* description)
{
	if (value == nullptr)
		return false;
	if (value->empty())
	{
		color = kTransparentCColor;
		return true;
	}
	// Without a description a non-empty name fails, and color keeps whatever the description's
	// getColor left in it.
	return description && description->getColor(value->c_str(), color);
}

bool stringToBitmap(const std::string* value, CBitmap*& bitmap, const IUIDescription* description)
{
	if (value == nullptr)
		return false;
	// Returns true even when no bitmap is found, so callers set nullptr and clear any previous
	// bitmap.
	bitmap = value->empty() || description == nullptr ? nullptr : description->getBitmap(value->c_str());
	return true;
}

} // namespace UIViewCreator
} // namespace VSTGUI
