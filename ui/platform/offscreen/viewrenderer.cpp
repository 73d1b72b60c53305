/*
 * Renders a view into a fresh off-screen context at the view's size, and can write it as a PNG or
 * redraw a frame's pending invalid rectangles into it.
 */
#include "ui/platform/offscreen/viewrenderer.h"

#include "ui/lib/cframe.h"

namespace VSTGUI {

SharedPointer<COffscreenContext> renderView(CView* view, double scaleFactor)
{
	if (!view)
		return nullptr;
	auto context = COffscreenContext::create(view->getViewSize().getSize(), scaleFactor);
	if (!context)
		return nullptr;
	if (auto* frame = dynamic_cast<CFrame*>(view))
	{
		// A frame draws through its platform drawing path over its whole size, children included.
		frame->platformDrawRect(context, frame->getViewSize());
		return context;
	}
	// Any other view draws in its parent's coordinates: move its origin to the
	// surface's.
	CDrawContext::Transform offset(*context, CGraphicsTransform().translate(-view->getViewSize().getTopLeft()));
	// The clip and the draw rectangle stay in parent coordinates because the translation above
	// maps them to the surface.
	context->setClipRect(view->getViewSize());
	context->setGlobalAlpha(view->getAlphaValue());
	view->drawRect(context, view->getViewSize());
	return context;
}

bool renderViewToPNG(CView* view, const std::string& path, double scaleFactor)
{
	auto context = renderView(view, scaleFactor);
	return context && context->writePNG(path);
}

void redrawInvalid(CFrame* frame, COffscreenContext* context)
{
	if (frame && context)
		frame->drawInvalidRects(context);
}

} // namespace VSTGUI
