/*
 * Loads PNG pictures into cairo image surfaces, first from the resource folder and then from the
 * pictures compiled into the module. It also makes empty ARGB32 surfaces of a given size. Every
 * surface made here goes through adoptIfValid, which destroys failed or zero-sized surfaces and
 * wraps the rest in a CairoBitmap that owns them.
 */
#include "ui/lib/platform/cairo/cairobitmap.h"

#include "ui/lib/cresourcedescription.h"
#include "ui/lib/resources.h"

#include <cairo.h>
#include <cstring>

namespace VSTGUI {

CairoBitmap::CairoBitmap(cairo_surface_t* surface_) : surface(surface_) {}

CairoBitmap::~CairoBitmap() noexcept
{
	if (surface)
		cairo_surface_destroy(surface);
}

CPoint CairoBitmap::getSize() const
{
	return {static_cast<CCoord>(cairo_image_surface_get_width(surface)),
	        static_cast<CCoord>(cairo_image_surface_get_height(surface))};
}

namespace {
SharedPointer<CairoBitmap> adoptIfValid(cairo_surface_t* surface)
{
	// On failure cairo returns an error surface, not nullptr, so its status must be checked and
	// the surface destroyed here.
	if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(surface) <= 0 ||
	    cairo_image_surface_get_height(surface) <= 0)
	{
		cairo_surface_destroy(surface);
		return nullptr;
	}
	return SharedPointer<CairoBitmap>(new CairoBitmap(surface), false);
}

struct ByteReader
{
	const unsigned char* data;
	std::size_t size;
	std::size_t position;
};

cairo_status_t readBytes(void* closure, unsigned char* out, unsigned int length)
{
	auto* reader = static_cast<ByteReader*>(closure);
	// Compares against the bytes left, not position + length, so the sum cannot overflow. With
	// size 100, position 90 and length 16, 16 > 10 gives a read error, which makes cairo fail the
	// load.
	if (length > reader->size - reader->position)
		return CAIRO_STATUS_READ_ERROR;
	std::memcpy(out, reader->data + reader->position, length);
	reader->position += length;
	return CAIRO_STATUS_SUCCESS;
}
} // namespace

SharedPointer<CairoBitmap> CairoBitmap::loadPNGFile(const std::string& path)
{
	return adoptIfValid(cairo_image_surface_create_from_png(path.c_str()));
}

SharedPointer<CairoBitmap> CairoBitmap::loadPNGData(const void* data, std::size_t size)
{
	// Null or empty data never reaches cairo.
	if (!data || size == 0)
		return nullptr;
	ByteReader reader{static_cast<const unsigned char*>(data), size, 0};
	return adoptIfValid(cairo_image_surface_create_from_png_stream(readBytes, &reader));
}

PlatformBitmapPtr createPlatformBitmap(const CResourceDescription& desc)
{
	if (desc.empty())
		return nullptr;
	const auto& folder = getResourceFolder();
	if (!folder.empty())
	{
		std::string path = folder;
		// Safe because the folder is not empty: "res" becomes "res/", then "res/KNOB3.PNG".
		if (path.back() != '/')
			path += '/';
		// A missing or broken file falls through to the embedded copy.
		if (auto bitmap = CairoBitmap::loadPNGFile(path + desc.getName()))
			return bitmap;
	}
	if (const auto* resource = findEmbeddedResource(desc.getName()))
		return CairoBitmap::loadPNGData(resource->data, resource->size);
	return nullptr;
}

PlatformBitmapPtr createPlatformBitmapFromPNG(const void* data, std::size_t size)
{
	return CairoBitmap::loadPNGData(data, size);
}

PlatformBitmapPtr createPlatformBitmap(const CPoint& size)
{
	// The cast truncates, so a size of 0.5 gives a width of 0, and the surface is refused.
	const int width = static_cast<int>(size.x);
	const int height = static_cast<int>(size.y);
	if (width <= 0 || height <= 0)
		return nullptr;
	return adoptIfValid(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

} // namespace VSTGUI
