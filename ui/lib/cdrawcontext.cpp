/*
 * Implements the draw context on cairo. The current transform, multiplied by the scale factor,
 * becomes cairo's matrix, while the clip is kept in surface units and set under a plain scale
 * matrix. Shape methods build a cairo path and hand it to fillAndStroke, which applies the
 * antialiasing, the global-alpha colours and the line style from the current state only when it
 * draws. Bitmaps are drawn from a sub-surface of the image that matches the device scale. Text
 * goes through PangoText, with its baseline snapped to a device pixel row.
 */
#include "ui/lib/cdrawcontext.h"

#include "ui/lib/cbitmap.h"
#include "ui/lib/platform/cairo/cairobitmap.h"
#include "ui/lib/platform/cairo/pangotext.h"

#include <cairo.h>
#include <cmath>

namespace VSTGUI {

namespace {
constexpr double degreesToRadians(double degrees)
{
	return degrees * M_PI / 180.;
}
} // namespace

// A scale factor of zero or less becomes 1. The constructor sets the frame colour to white and the
// fill colour to black, the reverse of State's member defaults.
CDrawContext::CDrawContext(cairo_t* cr_, const CRect& surfaceRect_, double scaleFactor_)
: cr(cairo_reference(cr_)), surfaceRect(surfaceRect_), scaleFactor(scaleFactor_ > 0. ? scaleFactor_ : 1.)
{
	// The identity at the bottom keeps the stack non-empty, and popTransform never removes it.
	transformStack.push(CGraphicsTransform());
	currentState.font = kSystemFont;
	currentState.frameColor = kWhiteCColor;
	currentState.fillColor = kBlackCColor;
	currentState.fontColor = kWhiteCColor;
	currentState.clipRect = surfaceRect;
	applyClip();
	applyMatrix();
}

CDrawContext::~CDrawContext() noexcept
{
	// Releases the reference taken with cairo_reference in the constructor.
	cairo_destroy(cr);
}

//--- state -------------------------------------------------------------------

const CGraphicsTransform& CDrawContext::getCurrentTransform() const
{
	return transformStack.top();
}

void CDrawContext::pushTransform(const CGraphicsTransform& transformation)
{
	// The new top is the old top times the given transform, so nested pushes compose.
	transformStack.push(transformStack.top() * transformation);
	applyMatrix();
}

void CDrawContext::popTransform()
{
	// With only the bottom entry left, an extra pop keeps the identity and just re-applies it.
	if (transformStack.size() > 1)
		transformStack.pop();
	applyMatrix();
}

CDrawContext::Transform::Transform(CDrawContext& context_, const CGraphicsTransform& transformation)
: context(context_), pushed(!transformation.isInvariant())
{
	if (pushed)
		context.pushTransform(transformation);
}

CDrawContext::Transform::~Transform() noexcept
{
	if (pushed)
		context.popTransform();
}

void CDrawContext::applyMatrix()
{
	const auto& t = transformStack.top();
	cairo_matrix_t m;
	// cairo_matrix_init takes xx, yx, xy, yy, x0 and y0, and every term is scaled so that one view
	// unit spans scaleFactor device pixels. Example: scale 2 and dx 10 give a device offset of 20.
	cairo_matrix_init(&m, t.m11 * scaleFactor, t.m21 * scaleFactor, t.m12 * scaleFactor, t.m22 * scaleFactor,
	                  t.dx * scaleFactor, t.dy * scaleFactor);
	cairo_set_matrix(cr, &m);
}

void CDrawContext::applyClip()
{
	// The clip is set under the scale alone because clipRect is already in surface units; the
	// transform matrix comes back afterwards.
	cairo_identity_matrix(cr);
	cairo_scale(cr, scaleFactor, scaleFactor);
	cairo_reset_clip(cr);
	const CRect& clip = currentState.clipRect;
	cairo_rectangle(cr, clip.left, clip.top, clip.getWidth(), clip.getHeight());
	cairo_clip(cr);
	applyMatrix();
}

void CDrawContext::setClipRect(const CRect& clip)
{
	CRect global(clip);
	// The clip is stored in surface units. Example: under a translation of (10, 5), a clip of (0,
	// 0, 20, 20) is stored as (10, 5, 30, 25).
	getCurrentTransform().transform(global);
	global.normalize();
	global.makeIntegral();
	currentState.clipRect = global;
	applyClip();
}

CRect& CDrawContext::getClipRect(CRect& clip) const
{
	clip = currentState.clipRect;
	// Maps the stored clip back through the inverse transform, giving it in the caller's current
	// coordinates.
	getCurrentTransform().inverse().transform(clip);
	clip.normalize();
	return clip;
}

void CDrawContext::resetClipRect()
{
	currentState.clipRect = surfaceRect;
	applyClip();
}

void CDrawContext::setLineStyle(const CLineStyle& style)
{
	currentState.lineStyle = style;
}

void CDrawContext::setLineWidth(CCoord width)
{
	currentState.frameWidth = width;
}

void CDrawContext::setDrawMode(CDrawMode mode)
{
	currentState.drawMode = mode;
}

void CDrawContext::setFillColor(const CColor& color)
{
	currentState.fillColor = color;
}

void CDrawContext::setFrameColor(const CColor& color)
{
	currentState.frameColor = color;
}

void CDrawContext::setFontColor(const CColor& color)
{
	currentState.fontColor = color;
}

void CDrawContext::setFont(const CFontRef font, const CCoord& size, const int32_t& style)
{
	if (!font)
		return;
	// Example: setFont(font, 14) copies the font with size 14 and keeps its style; the default
	// arguments keep the font object itself.
	if (size != 0 || style != -1)
	{
		auto copy = makeOwned<CFontDesc>(*font);
		if (size != 0)
			copy->setSize(size);
		if (style != -1)
			copy->setStyle(style);
		currentState.font = copy;
	}
	else
		currentState.font = font;
}

void CDrawContext::setGlobalAlpha(float newAlpha)
{
	// Clamped to 0..1, so 1.5 becomes 1 and -0.2 becomes 0.
	currentState.globalAlpha = newAlpha < 0.f ? 0.f : (newAlpha > 1.f ? 1.f : newAlpha);
}

void CDrawContext::saveGlobalState()
{
	globalStatesStack.push(currentState);
}

void CDrawContext::restoreGlobalState()
{
	// A restore with nothing saved is ignored. The transform stack is not part of the saved state.
	if (globalStatesStack.empty())
		return;
	currentState = globalStatesStack.top();
	globalStatesStack.pop();
	// The clip lives in cairo's state as well as in currentState, so it must be set again.
	applyClip();
}

void CDrawContext::setSourceColor(const CColor& color)
{
	// Global alpha scales only the alpha channel: alpha 255 under a global alpha of 0.5 gives 0.5.
	cairo_set_source_rgba(cr, color.normRed(), color.normGreen(), color.normBlue(),
	                      color.normAlpha() * static_cast<double>(currentState.globalAlpha));
}

void CDrawContext::applyLineStyle()
{
	cairo_set_line_width(cr, currentState.frameWidth);
	const auto& style = currentState.lineStyle;
	static constexpr cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
	static constexpr cairo_line_join_t joins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND,
	                                              CAIRO_LINE_JOIN_BEVEL};
	// The cap and join values index three-entry tables, so they must lie in 0..2.
	cairo_set_line_cap(cr, caps[style.getLineCap()]);
	cairo_set_line_join(cr, joins[style.getLineJoin()]);
	const auto& lengths = style.getDashLengths();
	if (lengths.empty())
		cairo_set_dash(cr, nullptr, 0, 0.);
	else
	{
		std::vector<double> dashes;
		for (auto length : lengths)
			dashes.push_back(length * currentState.frameWidth);
		cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()),
		               style.getDashPhase() * currentState.frameWidth);
	}
}

void CDrawContext::applyAntialias()
{
	cairo_set_antialias(cr, currentState.drawMode.antiAliasing() ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

bool CDrawContext::halfPixelShift() const
{
	if (!currentState.drawMode.integralMode())
		return false;
	const double width = currentState.frameWidth;
	// True only in integral mode with an odd whole width. Example: a 1-unit line at x 3 would span
	// 2.5 to 3.5; shifted to 3.5, it spans 3 to 4.
	return width == std::floor(width) && static_cast<int64_t>(width) % 2 == 1;
}

// Fills and/or strokes the current path.
void CDrawContext::fillAndStroke(CDrawStyle style)
{
	applyAntialias();
	if (style == kDrawFilled || style == kDrawFilledAndStroked)
	{
		setSourceColor(currentState.fillColor);
		// For kDrawFilledAndStroked, the fill keeps the path so the stroke outlines the same
		// shape.
		if (style == kDrawFilledAndStroked)
			cairo_fill_preserve(cr);
		else
			cairo_fill(cr);
	}
	if (style == kDrawStroked || style == kDrawFilledAndStroked)
	{
		// The line style is applied only for strokes; fills ignore it.
		applyLineStyle();
		setSourceColor(currentState.frameColor);
		cairo_stroke(cr);
	}
	// Clears any path left over so the next shape starts empty.
	cairo_new_path(cr);
}

//--- shapes ------------------------------------------------------------------

void CDrawContext::drawLine(const CPoint& start, const CPoint& end)
{
	drawLines({{start, end}});
}

void CDrawContext::drawLines(const std::vector<std::pair<CPoint, CPoint>>& lines)
{
	const double shift = halfPixelShift() ? 0.5 : 0.;
	const bool integral = currentState.drawMode.integralMode();
	cairo_new_path(cr);
	for (const auto& line : lines)
	{
		CPoint a = line.first, b = line.second;
		// In integral mode the end points are rounded with makeIntegral before the half-unit shift
		// is added.
		if (integral)
		{
			a.makeIntegral();
			b.makeIntegral();
		}
		cairo_move_to(cr, a.x + shift, a.y + shift);
		cairo_line_to(cr, b.x + shift, b.y + shift);
	}
	fillAndStroke(kDrawStroked);
}

void CDrawContext::drawPolygon(const PointList& polygon, CDrawStyle drawStyle)
{
	// Fewer than two points draw nothing.
	if (polygon.size() < 2)
		return;
	cairo_new_path(cr);
	cairo_move_to(cr, polygon.front().x, polygon.front().y);
	for (size_t i = 1; i < polygon.size(); ++i)
		cairo_line_to(cr, polygon[i].x, polygon[i].y);
	// Only a stroked polygon stays open; the filled styles close it back to the first point.
	if (drawStyle != kDrawStroked)
		cairo_close_path(cr);
	fillAndStroke(drawStyle);
}

void CDrawContext::drawRect(const CRect& rect_, CDrawStyle drawStyle)
{
	CRect rect(rect_);
	rect.normalize();
	if (drawStyle == kDrawFilled || drawStyle == kDrawFilledAndStroked)
	{
		cairo_new_path(cr);
		cairo_rectangle(cr, rect.left, rect.top, rect.getWidth(), rect.getHeight());
		fillAndStroke(kDrawFilled);
	}
	if (drawStyle == kDrawStroked || drawStyle == kDrawFilledAndStroked)
	{
		// The outline lies inside the rectangle.
		CRect outline(rect);
		const CCoord half = currentState.frameWidth / 2.;
		// Example: a rectangle 10 units wide with a line width of 2 strokes a path 8 wide, so the
		// line exactly covers the rectangle's edge.
		outline.inset(half, half);
		cairo_new_path(cr);
		cairo_rectangle(cr, outline.left, outline.top, outline.getWidth(), outline.getHeight());
		fillAndStroke(kDrawStroked);
	}
}

void CDrawContext::drawArc(const CRect& rect_, float startAngle, float endAngle, CDrawStyle drawStyle)
{
	CRect rect(rect_);
	rect.normalize();
	if (rect.isEmpty())
		return;
	const CPoint c = rect.getCenter();
	cairo_new_path(cr);
	// Filled arcs start at the centre and close back to it, which makes a pie slice.
	if (drawStyle != kDrawStroked)
		cairo_move_to(cr, c.x, c.y);
	cairo_save(cr);
	cairo_translate(cr, c.x, c.y);
	// The unit circle is scaled to half the width and half the height, giving an ellipse. The
	// restore undoes the scale before the stroke, so the line width stays even, because cairo
	// keeps the path in device space.
	cairo_scale(cr, rect.getWidth() / 2., rect.getHeight() / 2.);
	cairo_arc(cr, 0., 0., 1., degreesToRadians(startAngle), degreesToRadians(endAngle));
	cairo_restore(cr);
	if (drawStyle != kDrawStroked)
		cairo_close_path(cr);
	fillAndStroke(drawStyle);
}

void CDrawContext::drawEllipse(const CRect& rect_, CDrawStyle drawStyle)
{
	CRect rect(rect_);
	rect.normalize();
	if (rect.isEmpty())
		return;
	const CPoint c = rect.getCenter();
	cairo_new_path(cr);
	cairo_save(cr);
	cairo_translate(cr, c.x, c.y);
	cairo_scale(cr, rect.getWidth() / 2., rect.getHeight() / 2.);
	cairo_arc(cr, 0., 0., 1., 0., 2. * M_PI);
	cairo_restore(cr);
	cairo_close_path(cr);
	fillAndStroke(drawStyle);
}

void CDrawContext::drawPoint(const CPoint& point, const CColor& color)
{
	cairo_new_path(cr);
	// Fills the whole unit cell that holds the point. The antialias setting left here is set again
	// by fillAndStroke before the next shape.
	cairo_rectangle(cr, std::floor(point.x), std::floor(point.y), 1., 1.);
	cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
	setSourceColor(color);
	cairo_fill(cr);
}

void CDrawContext::clearRect(const CRect& rect)
{
	cairo_save(cr);
	// CLEAR makes the pixels fully transparent whatever the colour or global alpha; the restore
	// puts the operator back.
	cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
	cairo_rectangle(cr, rect.left, rect.top, rect.getWidth(), rect.getHeight());
	cairo_fill(cr);
	cairo_restore(cr);
}

//--- paths -------------------------------------------------------------------

SharedPointer<CGraphicsPath> CDrawContext::createGraphicsPath()
{
	return makeOwned<CGraphicsPath>();
}

SharedPointer<CGraphicsPath> CDrawContext::createRoundRectGraphicsPath(const CRect& rect, CCoord radius)
{
	auto path = createGraphicsPath();
	path->addRoundRect(rect, radius);
	return path;
}

void CDrawContext::drawGraphicsPath(CGraphicsPath* path, PathDrawMode mode, CGraphicsTransform* transformation)
{
	if (!path || path->empty())
		return;
	// The optional transform applies to this path only and is popped at the end.
	if (transformation)
		pushTransform(*transformation);
	cairo_new_path(cr);
	using Type = CGraphicsPath::ElementType;
	for (const auto& e : path->getElements())
	{
		switch (e.type)
		{
			// The points of move and line elements are kept in rect.left and rect.top.
			case Type::kBeginSubpath: cairo_move_to(cr, e.rect.left, e.rect.top); break;
			case Type::kLine: cairo_line_to(cr, e.rect.left, e.rect.top); break;
			case Type::kRect:
				cairo_rectangle(cr, e.rect.left, e.rect.top, e.rect.getWidth(), e.rect.getHeight());
				break;
			case Type::kArc:
			case Type::kEllipse:
			{
				// Arcs and ellipses with no width or height are skipped, since scaling by zero
				// would leave cairo a non-invertible matrix.
				if (e.rect.getWidth() <= 0. || e.rect.getHeight() <= 0.)
					break;
				const CPoint c = e.rect.getCenter();
				// An ellipse starts a new sub-path so that no line joins it to the previous point;
				// an arc continues the current sub-path.
				if (e.type == Type::kEllipse)
					cairo_new_sub_path(cr);
				cairo_save(cr);
				cairo_translate(cr, c.x, c.y);
				cairo_scale(cr, e.rect.getWidth() / 2., e.rect.getHeight() / 2.);
				if (e.type == Type::kEllipse)
					cairo_arc(cr, 0., 0., 1., 0., 2. * M_PI);
				else if (e.clockwise)
					cairo_arc(cr, 0., 0., 1., degreesToRadians(e.startAngle), degreesToRadians(e.endAngle));
				else
					cairo_arc_negative(cr, 0., 0., 1., degreesToRadians(e.startAngle),
					                   degreesToRadians(e.endAngle));
				cairo_restore(cr);
				if (e.type == Type::kEllipse)
					cairo_close_path(cr);
				break;
			}
			case Type::kCloseSubpath: cairo_close_path(cr); break;
		}
	}
	if (mode == kPathStroked)
		fillAndStroke(kDrawStroked);
	else
	{
		cairo_set_fill_rule(cr, mode == kPathFilledEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
		fillAndStroke(kDrawFilled);
		// The even-odd rule holds for this fill only; winding is restored so later fills use it.
		cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
	}
	if (transformation)
		popTransform();
}

//--- bitmaps -----------------------------------------------------------------

void CDrawContext::drawBitmap(CBitmap* bitmap, const CRect& dest_, const CPoint& offset, float alpha)
{
	if (!bitmap || alpha <= 0.f)
		return;
	CRect dest(dest_);
	dest.normalize();
	if (dest.isEmpty())
		return;
	// The image that suits the device pixels per unit here.
	const auto& t = getCurrentTransform();
	double deviceScale = scaleFactor;
	// Example: scale factor 1 under a uniform 2x transform asks for a scale-2 image. A rotated or
	// non-uniform transform keeps the context's scale.
	if (t.m12 == 0. && t.m21 == 0. && t.m11 == t.m22 && t.m11 > 0.)
		deviceScale *= t.m11;
	auto platformBitmap = bitmap->getBestPlatformBitmapForScaleFactor(deviceScale);
	auto* cairoBitmap = dynamic_cast<CairoBitmap*>(platformBitmap.get());
	// Only cairo bitmaps can be drawn; any other platform bitmap is skipped.
	if (!cairoBitmap)
		return;
	const double bitmapScale = cairoBitmap->getScaleFactor();
	const CPoint pixels = cairoBitmap->getSize();

	// The part of the image that lands in `dest`, in image pixels. Drawing it
	// from a sub-surface with padded edges keeps the neighbouring frames of a
	// strip out of the interpolation at the cell's border.
	const double x0 = std::max(0., std::floor(offset.x * bitmapScale));
	// Example: an offset of (0, 40) with a dest 40 high and a scale-2 image selects pixel rows 80
	// to 160, clamped to the image's height.
	const double y0 = std::max(0., std::floor(offset.y * bitmapScale));
	const double x1 = std::min(pixels.x, std::ceil((offset.x + dest.getWidth()) * bitmapScale));
	const double y1 = std::min(pixels.y, std::ceil((offset.y + dest.getHeight()) * bitmapScale));
	// An offset that lies beyond the image draws nothing.
	if (x1 <= x0 || y1 <= y0)
		return;
	cairo_surface_t* part = cairo_surface_create_for_rectangle(cairoBitmap->getSurface(), x0, y0, x1 - x0, y1 - y0);
	if (cairo_surface_status(part) != CAIRO_STATUS_SUCCESS)
	{
		cairo_surface_destroy(part);
		return;
	}
	// `drawn` is where the selected pixels land in view units. Flooring x0 can move it before dest
	// when the offset is fractional, which the clip to dest hides.
	const CRect drawn(dest.left - offset.x + x0 / bitmapScale, dest.top - offset.y + y0 / bitmapScale,
	                  dest.left - offset.x + x1 / bitmapScale, dest.top - offset.y + y1 / bitmapScale);
	CRect clip(drawn);
	clip.bound(dest);

	cairo_save(cr);
	cairo_new_path(cr);
	cairo_rectangle(cr, clip.left, clip.top, clip.getWidth(), clip.getHeight());
	cairo_clip(cr);
	cairo_translate(cr, drawn.left, drawn.top);
	// Shrinks image pixels back to view units, for example 2 pixels per unit for a scale-2 image.
	cairo_scale(cr, 1. / bitmapScale, 1. / bitmapScale);
	cairo_set_source_surface(cr, part, 0., 0.);
	cairo_pattern_t* pattern = cairo_get_source(cr);
	cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
	cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
	// The bitmap's alpha and the global alpha multiply.
	cairo_paint_with_alpha(cr, static_cast<double>(alpha * currentState.globalAlpha));
	cairo_restore(cr);
	// The sub-surface is destroyed only after cairo_restore has dropped the source pattern that
	// used it.
	cairo_surface_destroy(part);
}

//--- text --------------------------------------------------------------------

void CDrawContext::drawString(UTF8StringPtr string, const CRect& rect, CHoriTxtAlign hAlign, bool antialias)
{
	// A null or empty string, or no font, draws nothing.
	if (!string || !*string || !currentState.font)
		return;
	PangoText text(cr, *currentState.font, string, antialias);
	CPoint baseline;
	switch (hAlign)
	{
		case kLeftText: baseline.x = rect.left; break;
		case kRightText: baseline.x = rect.right - text.width(); break;
		// Any alignment other than left or right centres the text on the laid-out width.
		default: baseline.x = rect.left + (rect.getWidth() - text.width()) / 2.; break;
	}
	// Centre the capitals, as the library does.
	baseline.y = rect.top + rect.getHeight() / 2. + text.capHeight() / 2.;
	// Draws through the point form, which lays the text out again.
	drawString(string, baseline, antialias);
}

void CDrawContext::drawString(UTF8StringPtr string, const CPoint& point, bool antialias)
{
	if (!string || !*string || !currentState.font)
		return;
	PangoText text(cr, *currentState.font, string, antialias);
	// Put the baseline on a device pixel row so the glyphs stay crisp.
	double x = point.x, y = point.y;
	// Example: at scale 2, a baseline at y 10.3 maps to device 20.6, rounds to 21 and comes back
	// as 10.5.
	cairo_user_to_device(cr, &x, &y);
	y = std::round(y);
	cairo_device_to_user(cr, &x, &y);
	setSourceColor(currentState.fontColor);
	// Only y is snapped; x is used as given.
	text.show(point.x, y);
}

CCoord CDrawContext::getStringWidth(UTF8StringPtr string)
{
	if (!string || !*string || !currentState.font)
		return 0.;
	// The width is always measured with antialiasing on.
	return PangoText(cr, *currentState.font, string, true).width();
}

} // namespace VSTGUI
