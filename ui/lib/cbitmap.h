// A picture with a single- and, optionally, a double-resolution image; it
// draws the one that suits the draw context's scale. Its size is that of the
// single-resolution image in view units.
#pragma once

#include "ui/lib/cresourcedescription.h"
#include "ui/lib/crect.h"
#include "ui/lib/platform/iplatformbitmap.h"

#include <vector>

namespace VSTGUI {

class CBitmap : public CBaseObject
{
public:
	// Loads the picture by name (see createPlatformBitmap). A picture that
	// cannot be found leaves the bitmap empty: it has size 0 and draws nothing.
	explicit CBitmap(const CResourceDescription& desc);
	// An empty bitmap of that size in view units (no image until one is added).
	CBitmap(CCoord width, CCoord height);
	explicit CBitmap(PlatformBitmapPtr platformBitmap);
	~CBitmap() noexcept override = default;

	// Draws the part of the picture from `offset` on into `rect`, clipped to it.
	virtual void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0),
	                  float alpha = 1.f);

	CCoord getWidth() const;
	CCoord getHeight() const;
	CPoint getSize() const { return {getWidth(), getHeight()}; }
	bool isLoaded() const { return !bitmaps.empty(); }

	const CResourceDescription& getResourceDescription() const { return resourceDesc; }

	// The first image added; nullptr for an empty bitmap.
	IPlatformBitmap* getPlatformBitmap() const;
	void setPlatformBitmap(PlatformBitmapPtr bitmap);
	// Adds another resolution (the "#2x" twin). Refused when its size divided by
	// its scale factor differs from the first image's.
	bool addBitmap(PlatformBitmapPtr bitmap);
	// The image whose scale factor is closest to `scaleFactor` (ties go to the
	// larger one).
	PlatformBitmapPtr getBestPlatformBitmapForScaleFactor(double scaleFactor) const;
	size_t getNumRepresentations() const { return bitmaps.size(); }

private:
	CResourceDescription resourceDesc;
	CPoint emptySize;
	std::vector<PlatformBitmapPtr> bitmaps;
};

} // namespace VSTGUI
