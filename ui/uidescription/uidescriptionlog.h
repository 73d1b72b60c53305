// One line per problem found while reading a description or building views from it: a bad
// file, an unknown class, tag, bitmap, colour or font, or a value of the wrong kind. The
// line goes to stderr unless a sink is set(tests collect the lines to check them).
#pragma once

#include <functional>
#include <string>

namespace VSTGUI {

using UIDescriptionLogSink = std::function<void(const std::string& line)>;

/** Replaces the sink and returns the previous one; an empty sink writes to stderr. */
UIDescriptionLogSink setUIDescriptionLogSink(UIDescriptionLogSink sink);

/** Logs one line(printf format, no line break needed), prefixed with "uidescription: ". */
void logUIDescription(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace VSTGUI
