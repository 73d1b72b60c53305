// Names shared by the view creators (view classes and attribute names as a description
// writes them) and the conversions they use for resource-valued attributes.
#pragma once

#include "ui/lib/vstguifwd.h"

#include <string>

namespace VSTGUI {

class IUIDescription;

namespace UIViewCreator {

// View classes.
inline constexpr IdStringPtr kCView = "CView";
inline constexpr IdStringPtr kCViewContainer = "CViewContainer";

// Attributes every view may have.
inline constexpr IdStringPtr kAttrClass = "class";
inline constexpr IdStringPtr kAttrOrigin = "origin";
inline constexpr IdStringPtr kAttrSize = "size";
inline constexpr IdStringPtr kAttrOpacity = "opacity";
inline constexpr IdStringPtr kAttrTransparent = "transparent";
inline constexpr IdStringPtr kAttrMouseEnabled = "mouse-enabled";
inline constexpr IdStringPtr kAttrWantsFocus = "wants-focus";
inline constexpr IdStringPtr kAttrTooltip = "tooltip";
inline constexpr IdStringPtr kAttrBitmap = "bitmap";
inline constexpr IdStringPtr kAttrSubController = "sub-controller";
// A view built from the template of that name, with its own attributes applied over the
// template root's.
inline constexpr IdStringPtr kAttrTemplate = "template";

// Attributes of containers.
inline constexpr IdStringPtr kAttrBackgroundColor = "background-color";
inline constexpr IdStringPtr kAttrBackgroundColorDrawStyle = "background-color-draw-style";
// A template root's size limits, read by the editor for the window ("564, 475").
inline constexpr IdStringPtr kAttrMinSize = "minSize";
inline constexpr IdStringPtr kAttrMaxSize = "maxSize";

/** No value: false. An empty value: transparent. Else the description's colour of that
    name or value (false, logged, when there is none). */
bool stringToColor(const std::string* value, CColor& color, const IUIDescription* description);
/** No value: false. An empty value: no bitmap. Else the description's bitmap of that name,
    nullptr (logged) when there is none. */
bool stringToBitmap(const std::string* value, CBitmap*& bitmap, const IUIDescription* description);

} // namespace UIViewCreator
} // namespace VSTGUI
