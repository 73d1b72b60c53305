// Renders a view (a frame with its tree, or any single view) into an
// off-screen surface, without a display.
#pragma once

#include "ui/platform/offscreen/coffscreencontext.h"

namespace VSTGUI {

// Draws `view` into a new surface of its size. A view other than a frame is
// drawn with its top left corner at the surface's origin.
SharedPointer<COffscreenContext> renderView(CView* view, double scaleFactor = 1.);
// renderView and then writes the surface as a PNG file.
bool renderViewToPNG(CView* view, const std::string& path, double scaleFactor = 1.);
// Redraws only the frame's waiting invalid rectangles into an earlier render.
void redrawInvalid(CFrame* frame, COffscreenContext* context);

} // namespace VSTGUI
