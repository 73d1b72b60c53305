// One picture compiled into the module: its resource name (upper case, as
// "KNOB3.PNG") and the bytes of a complete PNG file.
#pragma once

#include <cstddef>

namespace VSTGUI {

struct EmbeddedResource
{
	const char* name;
	const unsigned char* data;
	std::size_t size;
};

} // namespace VSTGUI
