// UTF-8 and UTF-16 conversion with the SDK's names (VST3::StringConvert), which this copy
// lacks. Malformed input is replaced by U+FFFD instead of failing.
#pragma once

#include "pluginterfaces/base/ftypes.h"

#include <string>

namespace VST3 {
namespace StringConvert {

std::u16string convert (const std::string& utf8Str);
std::string convert (const std::u16string& str);
// A NUL-terminated UTF-16 text (a String128, say) of at most max code units.
std::string convert (const Steinberg::char16* str, int32_t max = 0x7fffffff);

} // namespace StringConvert
} // namespace VST3
