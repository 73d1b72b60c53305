/*
 * Makes CSlider views and applies orientation, mode, handle bitmap and offsets, zoom, draw flags,
 * colours and frame width. Orientation is applied first, so the direction bits are worked out from
 * the updated axis. Both the orientation and the draw style edit a copy of the current bits and
 * write it back, keeping any bits that no attribute mentions. Unknown mode names are logged and
 * skipped.
 */
#include "ui/uidescription/viewcreator/slidercreator.h"

#include "ui/lib/controls/cslider.h"
#include "ui/uidescription/uiattributes.h"
#include "ui/uidescription/uidescriptionlog.h"
#include "ui/uidescription/uiviewcreator.h"
#include "ui/uidescription/viewcreator/controlcreator.h"
#include "ui/uidescription/viewcreator/creatorhelpers.h"

namespace VSTGUI::UIViewCreator {

namespace {
// Pairs a mode name with the CSliderMode it selects. The table is scanned in order, and the first
// exact match wins.
struct ModeName
{
	IdStringPtr name;
	CSliderMode mode;
};
constexpr ModeName kModeNames[] = {{"touch", CSliderMode::Touch},
                                   {"relative touch", CSliderMode::RelativeTouch},
                                   {"free click", CSliderMode::FreeClick},
                                   {"ramp", CSliderMode::Ramp},
                                   {"use global", CSliderMode::UseGlobal}};

// An absent "mode" leaves the slider's mode unchanged. For example, "ramp" sets CSliderMode::Ramp
// and returns, while "Ramp" matches nothing and is only logged.
void applyMode(CSlider& slider, const UIAttributes& attributes)
{
	const std::string* value = attributes.getAttributeValue("mode");
	if (!value)
		return;
	for (const auto& entry : kModeNames)
	{
		if (*value == entry.name)
		{
			slider.setSliderMode(entry.mode);
			return;
		}
	}
	logUIDescription("unknown slider mode \"%s\", left out", value->c_str());
}

// The axis, and which end the maximum is at: reversed puts it at the left
// (horizontal) or at the top (vertical).
void applyOrientation(CSlider& slider, const UIAttributes& attributes)
{
	// A copy of the style is edited and written back only if it changed, so a slider given neither
	// attribute is not touched.
	int32_t style = slider.getStyle();
	bool horizontal = false;
	if (getOrientationAttribute(attributes, "orientation", horizontal))
	{
		// Both axis bits are cleared first, so that exactly one of them remains.
		style &= ~(kHorizontal | kVertical);
		style |= horizontal ? kHorizontal : kVertical;
	}
	bool reverse = false;
	if (attributes.getBooleanAttribute("reverse-orientation", reverse))
	{
		// All four direction bits are cleared, then one is set for the current axis. A style
		// without kVertical is treated as horizontal. For example, vertical with reverse true gets
		// kTop, and horizontal with reverse false gets kLeft.
		style &= ~(kLeft | kRight | kTop | kBottom);
		if (style & kVertical)
			style |= reverse ? kTop : kBottom;
		else
			style |= reverse ? kRight : kLeft;
	}
	if (style != slider.getStyle())
		slider.setStyle(style);
}
} // namespace

IdStringPtr SliderCreator::getBaseViewName() const
{
	return kCControl;
}

CView* SliderCreator::create(const UIAttributes&, const IUIDescription*) const
{
	// Starts with no listener, tag -1 and null bitmaps, and the attributes fill these in
	// afterwards.
	return new CSlider(CRect(0, 0, 0, 0), nullptr, -1, 0, 0, nullptr, nullptr);
}

bool SliderCreator::apply(CView* view, const UIAttributes& attributes, const IUIDescription* description) const
{
	auto* slider = dynamic_cast<CSlider*>(view);
	if (!slider)
		return false;

	applyOrientation(*slider, attributes);
	applyMode(*slider, attributes);

	CBitmap* handle = nullptr;
	// The handle is set only when the string resolves to a bitmap through the description.
	if (stringToBitmap(attributes.getAttributeValue("handle-bitmap"), handle, description))
		slider->setHandle(handle);
	CPoint point;
	if (attributes.getPointAttribute("handle-offset", point))
		slider->setOffsetHandle(point);
	if (attributes.getPointAttribute("bitmap-offset", point))
		slider->setBackgroundOffset(point);
	float number = 0.f;
	if (getFloatAttribute(attributes, "zoom-factor", number))
		slider->setZoomFactor(number);

	// All five draw flags go into one local copy, which is written back once.
	int32_t drawStyle = slider->getDrawStyle();
	applyStyleFlag(attributes, "draw-frame", CSlider::kDrawFrame, drawStyle);
	applyStyleFlag(attributes, "draw-back", CSlider::kDrawBack, drawStyle);
	applyStyleFlag(attributes, "draw-value", CSlider::kDrawValue, drawStyle);
	applyStyleFlag(attributes, "draw-value-from-center", CSlider::kDrawValueFromCenter, drawStyle);
	applyStyleFlag(attributes, "draw-value-inverted", CSlider::kDrawInverted, drawStyle);
	slider->setDrawStyle(drawStyle);
	applyColor(attributes, "draw-frame-color", description, [&](CColor c) { slider->setFrameColor(c); });
	applyColor(attributes, "draw-back-color", description, [&](CColor c) { slider->setBackColor(c); });
	applyColor(attributes, "draw-value-color", description, [&](CColor c) { slider->setValueColor(c); });
	double width = 0.;
	if (attributes.getDoubleAttribute("frame-width", width))
		slider->setFrameWidth(width);
	return true;
}

} // namespace VSTGUI::UIViewCreator
