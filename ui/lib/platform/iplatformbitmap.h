// One decoded picture at one resolution, and how pictures are loaded.
#pragma once

#include "ui/lib/cpoint.h"
#include "ui/lib/vstguibase.h"

#include <cstddef>

namespace VSTGUI {

class IPlatformBitmap : public AtomicReferenceCounted
{
public:
	// Size in pixels.
	virtual CPoint getSize() const = 0;
	// 1 for a single-resolution picture, 2 for its double-resolution twin.
	virtual double getScaleFactor() const = 0;
	virtual void setScaleFactor(double factor) = 0;
};

using PlatformBitmapPtr = SharedPointer<IPlatformBitmap>;

// Loads the picture named by `desc`: the file of that name in the resource
// folder when one is set and it decodes, else the compiled-in resource of that
// name (case-insensitive). nullptr when neither gives a picture.
PlatformBitmapPtr createPlatformBitmap(const CResourceDescription& desc);
// Decodes PNG bytes; nullptr when they are not a PNG.
PlatformBitmapPtr createPlatformBitmapFromPNG(const void* data, std::size_t size);
// A transparent picture of that pixel size.
PlatformBitmapPtr createPlatformBitmap(const CPoint& size);

} // namespace VSTGUI
