// PNG bytes of a cairo surface, for test pictures handed to the view layer's decoder.
#pragma once

#include <cairo.h>
#include <vector>

namespace VSTGUI::test {

// The PNG bytes of `surface`, which is destroyed afterwards.
inline std::vector<unsigned char> encodePNGAndDestroy(cairo_surface_t* surface)
{
	std::vector<unsigned char> bytes;
	cairo_surface_write_to_png_stream(
	    surface,
	    [](void* closure, const unsigned char* data, unsigned int length) {
		    auto* out = static_cast<std::vector<unsigned char>*>(closure);
		    out->insert(out->end(), data, data + length);
		    return CAIRO_STATUS_SUCCESS;
	    },
	    &bytes);
	cairo_surface_destroy(surface);
	return bytes;
}

} // namespace VSTGUI::test
