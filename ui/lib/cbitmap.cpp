/*
 * Keeps one picture's images at several scale factors in a list. The first entry sets the size in
 * view units: width and height divide its pixels by its scale, or fall back to the fixed empty
 * size when the list is empty. addBitmap admits only images with the same view size and a new
 * scale. getBestPlatformBitmapForScaleFactor picks the image whose scale is nearest the one asked
 * for.
 */
#include "ui/lib/cbitmap.h"

#include "ui/lib/cdrawcontext.h"

#include <cmath>

namespace VSTGUI {

CBitmap::CBitmap(const CResourceDescription& desc) : resourceDesc(desc)
{
	if (auto bitmap = createPlatformBitmap(desc))
		bitmaps.push_back(bitmap);
}

CBitmap::CBitmap(CCoord width, CCoord height) : emptySize(width, height) {}

CBitmap::CBitmap(PlatformBitmapPtr platformBitmap)
{
	if (platformBitmap)
		bitmaps.push_back(platformBitmap);
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset, float alpha)
{
	if (context)
		context->drawBitmap(this, rect, offset, alpha);
}

CCoord CBitmap::getWidth() const
{
	if (bitmaps.empty())
		return emptySize.x;
	// Example: 200 pixels at scale 2 give a width of 100 units.
	return bitmaps.front()->getSize().x / bitmaps.front()->getScaleFactor();
}

CCoord CBitmap::getHeight() const
{
	if (bitmaps.empty())
		return emptySize.y;
	return bitmaps.front()->getSize().y / bitmaps.front()->getScaleFactor();
}

IPlatformBitmap* CBitmap::getPlatformBitmap() const
{
	return bitmaps.empty() ? nullptr : bitmaps.front().get();
}

void CBitmap::setPlatformBitmap(PlatformBitmapPtr bitmap)
{
	// Replaces every resolution, so any twin added before is gone too.
	bitmaps.clear();
	if (bitmap)
		bitmaps.push_back(bitmap);
}

bool CBitmap::addBitmap(PlatformBitmapPtr bitmap)
{
	if (!bitmap || bitmap->getScaleFactor() <= 0.)
		return false;
	if (!bitmaps.empty())
	{
		const double scale = bitmap->getScaleFactor();
		const CPoint size = bitmap->getSize();
		// A twin of another size would draw a different picture.
		if (std::abs(size.x / scale - getWidth()) > 1e-9 || std::abs(size.y / scale - getHeight()) > 1e-9)
			return false;
		// A scale factor already present is refused, so each scale appears once.
		for (const auto& existing : bitmaps)
			if (existing->getScaleFactor() == scale)
				return false;
	}
	bitmaps.push_back(bitmap);
	return true;
}

PlatformBitmapPtr CBitmap::getBestPlatformBitmapForScaleFactor(double scaleFactor) const
{
	PlatformBitmapPtr best;
	double bestDistance = 0.;
	for (const auto& bitmap : bitmaps)
	{
		const double distance = std::abs(bitmap->getScaleFactor() - scaleFactor);
		// Example: with images at 1 and 2 and a request for 1.5, both are 0.5 away, and the tie
		// goes to 2.
		if (!best || distance < bestDistance ||
		    (distance == bestDistance && bitmap->getScaleFactor() > best->getScaleFactor()))
		{
			best = bitmap;
			bestDistance = distance;
		}
	}
	return best;
}

} // namespace VSTGUI
