/*
 * Formats each message behind the "uidescription: " prefix and sends it to the sink set last, or
 * to stderr while the sink is empty; the sink lives in a function-local static.
 */
#include "ui/uidescription/uidescriptionlog.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace VSTGUI {
namespace {

UIDescriptionLogSink& currentSink()
{
	static UIDescriptionLogSink sink;
	return sink;
}

} // namespace

UIDescriptionLogSink setUIDescriptionLogSink(UIDescriptionLogSink sink)
{
	return std::exchange(currentSink(), std::move(sink));
}

void logUIDescription(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	va_list copy;
	va_copy(copy, args);
	// A first pass with a null buffer only measures the length, using a copy of the list because
	// args is needed again for the real write.
	const int length = std::vsnprintf(nullptr, 0, format, copy);
	va_end(copy);
	std::string line = "uidescription: ";
	if (length > 0)
	{
		const auto prefix = line.size();
		line.resize(prefix + static_cast<size_t>(length) + 1);
		std::vsnprintf(line.data() + prefix, static_cast<size_t>(length) + 1, format, args);
		line.resize(prefix + static_cast<size_t>(length));
	}
	va_end(args);

	if (auto& sink = currentSink())
		sink(line);
	else
		std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace VSTGUI
