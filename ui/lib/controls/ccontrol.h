// The base of every control: a value in a range with a default, a tag, a
// listener told about value changes and edit gestures, and the mouse-wheel
// gesture that a run of wheel steps forms.
#pragma once

#include "ui/lib/controls/icontrollistener.h"
#include "ui/lib/cview.h"
#include "ui/lib/cvstguitimer.h"

#include <vector>

namespace VSTGUI {

// Orientation styles of sliders and meters. A horizontal slider with kRight or
// a vertical one with kTop is inverse: its maximum is at the left or bottom.
enum CControlOrientationStyle : int32_t
{
	kHorizontal = 1 << 0,
	kVertical = 1 << 1,
	kLeft = 1 << 2,
	kRight = 1 << 3,
	kTop = 1 << 4,
	kBottom = 1 << 5,
};

class CControl : public CView
{
public:
	CControl(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
	         CBitmap* background = nullptr);
	~CControl() noexcept override;

	//--- value: kept inside min..max. Setting it does not redraw: whoever sets
	// it from outside calls invalid() (as the editor's binding does), so the
	// value counts as shown.
	virtual void setValue(float val);
	virtual float getValue() const { return value; }
	// 0..1 over the range; a value outside 0..1 is clamped first.
	virtual void setValueNormalized(float val);
	virtual float getValueNormalized() const;
	virtual void setMin(float val);
	virtual float getMin() const { return vmin; }
	virtual void setMax(float val);
	virtual float getMax() const { return vmax; }
	float getRange() const { return vmax - vmin; }
	virtual void setDefaultValue(float val) { defaultValue = val; }
	virtual float getDefaultValue() const { return defaultValue; }
	// The value last drawn (see isDirty).
	void setOldValue(float val) { oldValue = val; }
	float getOldValue() const { return oldValue; }
	// Puts the value back into min..max.
	virtual void bounceValue();
	// Normalised step of one wheel notch (and of keyboard steps).
	virtual void setWheelInc(float val) { wheelInc = val; }
	virtual float getWheelInc() const { return wheelInc; }

	//--- tag and listeners
	virtual void setTag(int32_t val);
	virtual int32_t getTag() const { return tag; }
	virtual void setListener(IControlListener* l) { listener = l; }
	IControlListener* getListener() const { return listener; }
	// Further listeners, told after the main one.
	void registerControlListener(IControlListener* l);
	void unregisterControlListener(IControlListener* l);

	//--- edit gesture: nested calls count; only the outermost pair is reported,
	// to the listeners and to the frame's editor.
	virtual void beginEdit();
	virtual void endEdit();
	bool isEditing() const { return editing > 0; }
	// Tells the listeners about the current value.
	virtual void valueChanged();

	//--- redraw: dirty while the value differs from the value last drawn
	bool isDirty() const override;
	void setDirty(bool state = true) override;

	// With a left click and exactly the default-value modifier, sets the
	// default value in one edit gesture; true when the click was taken. Only
	// the controls that offer the reset ask (knobs and sliders, from their
	// mouse-down); on menus and buttons such a click acts as a plain click.
	virtual bool checkDefaultValue(CButtonState button);

	// Shift makes drags and wheel steps finer.
	static int32_t kZoomModifier;
	// Ctrl with a left click sets the default value (knobs and sliders).
	static int32_t kDefaultValueModifier;

protected:
	float value{0.f};
	float vmin{0.f};
	float vmax{1.f};

private:
	template <typename Proc>
	void forEachListener(Proc proc);

	IControlListener* listener{nullptr};
	std::vector<IControlListener*> subListeners;
	float oldValue{1.f};
	float defaultValue{0.5f};
	float wheelInc{0.1f};
	int32_t tag{-1};
	int32_t editing{0};
};

// A control whose background is a strip of pictures stacked vertically.
class IMultiBitmapControl
{
public:
	virtual ~IMultiBitmapControl() noexcept = default;
	virtual void setHeightOfOneImage(const CCoord& height) { heightOfOneImage = height; }
	virtual CCoord getHeightOfOneImage() const { return heightOfOneImage; }
	virtual void setNumSubPixmaps(int32_t numSubPixmaps) { subPixmaps = numSubPixmaps; }
	virtual int32_t getNumSubPixmaps() const { return subPixmaps; }

protected:
	// Two-state buttons: frame 1 (one frame height down the bitmap, the view's height when no
	// frame height is set) at the control's maximum, frame 0 otherwise.
	void drawFrameOfState(CControl& control, CDrawContext* context, const CPoint& offset) const;

	CCoord heightOfOneImage{0.};
	int32_t subPixmaps{0};
};

// A mix-in for controls whose wheel steps form one edit gesture: the first
// step begins the edit, and the edit ends 500 ms after the last step.
class CMouseWheelEditingSupport
{
protected:
	CMouseWheelEditingSupport() = default;
	~CMouseWheelEditingSupport() noexcept = default;

	// Begins the edit unless the control is already editing, and (re)starts
	// the one-shot 500 ms timer that ends it.
	void onMouseWheelEditing(CControl* control);
	// Drops the timer and ends a gesture still open (a mouse press starts a
	// gesture of its own).
	void invalidMouseWheelEditTimer(CControl* control);

	static constexpr uint32_t kWheelGestureEndDelay = 500;

private:
	SharedPointer<CVSTGUITimer> endEditTimer;
};

} // namespace VSTGUI
