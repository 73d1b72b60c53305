/*
 * Implements the value, listener, edit-gesture and redraw bookkeeping that the controls share,
 * plus the two mix-ins. Value setters clamp into vmin..vmax. valueChanged, beginEdit and endEdit
 * tell the main listener first and then the registered ones, and only the outermost gesture also
 * reaches the frame's editor. Redraw state compares the value with oldValue, which drawing code
 * resets through setDirty(false). The wheel mix-in opens a gesture on the first step and closes it
 * from a one-shot timer.
 */
#include "ui/lib/controls/ccontrol.h"

#include "ui/lib/cbitmap.h"

#include "ui/lib/cframe.h"
#include "ui/lib/cviewtimer.h"

#include <algorithm>

namespace VSTGUI {

// Shared by every control, so changing it changes the modifier for all of them.
int32_t CControl::kZoomModifier = kShift;
int32_t CControl::kDefaultValueModifier = kControl;

CControl::CControl(const CRect& viewSize, IControlListener* listener_, int32_t tag_, CBitmap* bitmap)
: CView(viewSize), listener(listener_), tag(tag_)
{
	setTransparency(false);
	setMouseEnabled(true);
	if (bitmap)
		setBackground(bitmap);
}

CControl::~CControl() noexcept = default;

//--- value -------------------------------------------------------------------

void CControl::setValue(float val)
{
	value = std::clamp(val, vmin, vmax);
}

void CControl::setValueNormalized(float val)
{
	// With min equal to max, every normalised value maps to that one value.
	if (getRange() == 0.f)
	{
		setValue(vmin);
		return;
	}
	// A NaN fails both comparisons and is taken as 0.
	if (!(val >= 0.f))
		val = 0.f;
	else if (val > 1.f)
		val = 1.f;
	// For example, a range of 10..20 and val 0.25 gives 12.5.
	setValue(getRange() * val + vmin);
}

float CControl::getValueNormalized() const
{
	const float range = getRange();
	if (range == 0.f)
		return 0.f;
	return (value - vmin) / range;
}

void CControl::setMin(float val)
{
	vmin = val;
	bounceValue();
}

void CControl::setMax(float val)
{
	vmax = val;
	bounceValue();
}

void CControl::bounceValue()
{
	// Changes the value without telling any listener; the change shows up only through isDirty.
	if (value > vmax)
		value = vmax;
	else if (value < vmin)
		value = vmin;
}

//--- tag and listeners ---------------------------------------------------------

void CControl::setTag(int32_t val)
{
	// The main listener sees the old tag in the first call and the new one in the second;
	// registered listeners are not told.
	if (listener)
		listener->controlTagWillChange(this);
	tag = val;
	if (listener)
		listener->controlTagDidChange(this);
}

void CControl::registerControlListener(IControlListener* l)
{
	// Null and duplicate listeners are ignored, so each listener hears an event at most once.
	if (l && std::find(subListeners.begin(), subListeners.end(), l) == subListeners.end())
		subListeners.push_back(l);
}

void CControl::unregisterControlListener(IControlListener* l)
{
	// Removes every occurrence; removing an unknown listener does nothing.
	subListeners.erase(std::remove(subListeners.begin(), subListeners.end(), l), subListeners.end());
}

template <typename Proc>
void CControl::forEachListener(Proc proc)
{
	// Listeners may unregister (a switch container replacing its views) while
	// they are told.
	auto copy = subListeners;
	// Iterates a copy so that removals during a call cannot break the loop, and skips any listener
	// already removed; a listener added meanwhile is not told until the next event.
	for (auto* l : copy)
		if (std::find(subListeners.begin(), subListeners.end(), l) != subListeners.end())
			proc(l);
}

//--- edit gesture --------------------------------------------------------------

void CControl::beginEdit()
{
	// Nested begins only raise the count: begin, begin, end, end reports one begin and one end.
	if (++editing != 1)
		return;
	// Holds a reference on the control while the listeners and the editor are called.
	SharedPointer<CControl> guard(this);
	if (listener)
		listener->controlBeginEdit(this);
	forEachListener([this](IControlListener* l) { l->controlBeginEdit(this); });
	if (auto* editor = getEditor())
		editor->beginEdit(tag);
}

void CControl::endEdit()
{
	// An end with no open edit is dropped, so the count never goes below zero.
	if (editing == 0)
		return;
	if (--editing != 0)
		return;
	SharedPointer<CControl> guard(this);
	// The editor hears the end before the listeners, the reverse of the order in beginEdit.
	if (auto* editor = getEditor())
		editor->endEdit(tag);
	if (listener)
		listener->controlEndEdit(this);
	forEachListener([this](IControlListener* l) { l->controlEndEdit(this); });
}

void CControl::valueChanged()
{
	SharedPointer<CControl> guard(this);
	if (listener)
		listener->valueChanged(this);
	forEachListener([this](IControlListener* l) { l->valueChanged(this); });
}

//--- redraw --------------------------------------------------------------------

bool CControl::isDirty() const
{
	return oldValue != value || CView::isDirty();
}

void CControl::setDirty(bool state)
{
	CView::setDirty(state);
	if (state)
		oldValue = value != -1.f ? -1.f : 0.f;
	else
		oldValue = value;
}

//--- default value -------------------------------------------------------------

bool CControl::checkDefaultValue(CButtonState button)
{
	// Any extra modifier, such as Ctrl with Shift, fails the equality, so the click is left to the
	// control.
	if (!button.isLeftButton() || button.getModifierState() != kDefaultValueModifier)
		return false;
	const float defValue = getDefaultValue();
	// Already at the default: no edit and no notification, but the click is still reported as
	// taken.
	if (defValue != getValue())
	{
		beginEdit();
		setValue(defValue);
		valueChanged();
		endEdit();
		invalid();
	}
	return true;
}

//--- two-state bitmaps ---------------------------------------------------------

void IMultiBitmapControl::drawFrameOfState(CControl& control, CDrawContext* context, const CPoint& offset) const
{
	CPoint where(offset);
	if (control.getValue() == control.getMax())
		where.y += heightOfOneImage > 0. ? heightOfOneImage : control.getHeight();
	if (auto* bitmap = control.getDrawBackground())
		bitmap->draw(context, control.getViewSize(), where);
	control.setDirty(false);
}

//--- wheel gesture -------------------------------------------------------------

void CMouseWheelEditingSupport::onMouseWheelEditing(CControl* control)
{
	if (!control->isEditing())
		control->beginEdit();
	// Each step stores a new timer in place of the previous one, so the gesture ends 500 ms after
	// the last step rather than the first.
	endEditTimer = makeViewTimer(
	    control,
	    [control](CVSTGUITimer* timer) {
		    // Stopped before endEdit so that it fires only once.
		    timer->stop();
		    control->endEdit();
	    },
	    kWheelGestureEndDelay);
}

void CMouseWheelEditingSupport::invalidMouseWheelEditTimer(CControl* control)
{
	endEditTimer = nullptr;
	if (control->isEditing())
		control->endEdit();
}

} // namespace VSTGUI
