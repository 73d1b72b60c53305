/*
 * Keeps the process's one frame factory in a global pointer; setting it replaces the old one
 * without owning either.
 */
#include "ui/lib/platform/iplatformframe.h"

namespace VSTGUI {

namespace {
IPlatformFrameFactory* gFrameFactory = nullptr;
}

void setPlatformFrameFactory(IPlatformFrameFactory* factory)
{
	gFrameFactory = factory;
}

IPlatformFrameFactory* getPlatformFrameFactory()
{
	return gFrameFactory;
}

} // namespace VSTGUI
