// Reads the JSON form of a description with RapidJSON's DOM, which keeps repeated member
// names inside "children" and their order. Parts of the wrong shape are logged and left out.
#pragma once

#include "ui/uidescription/detail/uidescriptiondata.h"

#include <string>

namespace VSTGUI {
namespace Detail {

/** Deepest nesting of views below a template's root that is read; deeper views are left out. */
constexpr int kMaxViewDepth = 64;

/** False(and logged, naming `source`) when the text is no JSON or no description. */
bool readJsonDescription(const std::string& text, const std::string& source, UIDescriptionData& data);

} // namespace Detail
} // namespace VSTGUI
