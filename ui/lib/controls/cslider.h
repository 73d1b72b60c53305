// Sliders. CSliderBase maps a handle position along one axis to the value and
// back; CSlider draws a background and a handle bitmap; CHorizontalSlider and
// CVerticalSlider fix the axis.
#pragma once

#include "ui/lib/ccolor.h"
#include "ui/lib/controls/ccontrol.h"

namespace VSTGUI {

// How a press on the slider moves the handle. Free click (the global default)
// puts the handle's centre under the mouse at once; touch only drags when the
// handle is hit; relative touch drags from wherever the press was. Ramp is
// taken as free click.
enum class CSliderMode
{
	Touch,
	RelativeTouch,
	FreeClick,
	Ramp,
	UseGlobal
};

class CSliderBase : public CControl, protected CMouseWheelEditingSupport
{
public:
	CSliderBase(const CRect& size, IControlListener* listener, int32_t tag);

	// Moves the handle's track: the handle travels from this offset over the
	// control's length less the handle and twice the offset.
	void setOffsetHandle(const CPoint& val);
	CPoint getOffsetHandle() const { return offsetHandle; }

	void setStyle(int32_t style);
	int32_t getStyle() const { return style; }
	bool isStyleHorizontal() const { return style & kHorizontal; }
	bool isStyleRight() const { return style & kRight; }
	bool isStyleBottom() const { return style & kBottom; }
	// kRight on a horizontal slider or kTop on a vertical one.
	bool isInverseStyle() const;

	void setZoomFactor(float val) { zoomFactor = val; }
	float getZoomFactor() const { return zoomFactor; }

	void setSliderMode(CSliderMode newMode) { mode = newMode; }
	CSliderMode getSliderMode() const { return mode; }
	CSliderMode getEffectiveSliderMode() const;
	static void setGlobalMode(CSliderMode newMode);
	static CSliderMode getGlobalMode() { return globalMode; }

	// The handle's rectangle (in the parent's coordinates) for a normalised
	// value: its offset along the track is floor(v' x range), v' = 1 - v for
	// kRight and kBottom.
	CRect calculateHandleRect(float normValue) const;
	// Pixels the handle travels over the whole range.
	CCoord getHandleRange() const { return rangeHandle; }

	CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
	CMouseEventResult onMouseCancel() override;
	// Only the slider's own axis: a horizontal slider moves by -deltaX, a
	// vertical one by deltaY (negated for the inverse styles); an event
	// without a delta on that axis is left to others.
	void onMouseWheelEvent(MouseWheelEvent& event) override;

	void setViewSize(const CRect& rect, bool invalid = true) override;

protected:
	void setHandleSize(CCoord width, CCoord height);
	CPoint getHandleSize() const { return {widthOfSlider, heightOfSlider}; }
	CPoint getControlSize() const { return {widthControl, heightControl}; }
	// For the constructors that give the track in pixels.
	void setHandleRange(CCoord range) { rangeHandle = range; }
	void setHandleMinPos(CCoord pos) { minPos = pos; }
	void updateInternalHandleValues();

private:
	float calculateDelta(const CPoint& where, CRect* handleRect = nullptr) const;

	static CSliderMode globalMode;

	CPoint offsetHandle;
	int32_t style{kLeft | kHorizontal};
	CSliderMode mode{CSliderMode::UseGlobal};
	CCoord widthOfSlider{1.};
	CCoord heightOfSlider{1.};
	CCoord rangeHandle{0.};
	CCoord minTmp{0.};
	CCoord maxTmp{0.};
	CCoord minPos{0.};
	CCoord widthControl;
	CCoord heightControl;
	float zoomFactor{10.f};

	// Drag state
	CCoord delta{0.};
	float oldVal{0.f};
	float startVal{0.f};
	CButtonState oldButton;
	CPoint mouseStartPoint;
};

class CSlider : public CSliderBase
{
public:
	// The handle travels between iMinPos and iMaxPos (pixels along the axis).
	CSlider(const CRect& size, IControlListener* listener, int32_t tag, int32_t iMinPos, int32_t iMaxPos,
	        CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(0, 0),
	        int32_t style = kLeft | kHorizontal);
	// The handle travels rangeHandle pixels less its own size from offsetHandle.
	CSlider(const CRect& size, IControlListener* listener, int32_t tag, const CPoint& offsetHandle,
	        int32_t rangeHandle, CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(0, 0),
	        int32_t style = kLeft | kHorizontal);
	~CSlider() noexcept override;

	void setBackgroundOffset(const CPoint& offset) { backgroundOffset = offset; }
	CPoint getBackgroundOffset() const { return backgroundOffset; }
	virtual void setHandle(CBitmap* handle);
	virtual CBitmap* getHandle() const { return handleBitmap; }

	enum DrawStyle
	{
		kDrawFrame = 1 << 0,
		kDrawBack = 1 << 1,
		kDrawValue = 1 << 2,
		kDrawValueFromCenter = 1 << 3,
		kDrawInverted = 1 << 4
	};
	void setDrawStyle(int32_t style);
	int32_t getDrawStyle() const { return drawStyle; }
	void setFrameWidth(CCoord width);
	CCoord getFrameWidth() const { return frameWidth; }
	void setFrameColor(CColor color);
	CColor getFrameColor() const { return frameColor; }
	void setBackColor(CColor color);
	CColor getBackColor() const { return backColor; }
	void setValueColor(CColor color);
	CColor getValueColor() const { return valueColor; }

	void draw(CDrawContext* context) override;

private:
	void drawValueBar(CDrawContext* context) const;

	SharedPointer<CBitmap> handleBitmap;
	CPoint backgroundOffset;
	int32_t drawStyle{0};
	CCoord frameWidth{1.};
	CColor frameColor{kGreyCColor};
	CColor backColor{kBlackCColor};
	CColor valueColor{kWhiteCColor};
};

class CVerticalSlider : public CSlider
{
public:
	CVerticalSlider(const CRect& size, IControlListener* listener, int32_t tag, int32_t iMinPos, int32_t iMaxPos,
	                CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(0, 0),
	                int32_t style = kBottom);
};

class CHorizontalSlider : public CSlider
{
public:
	CHorizontalSlider(const CRect& size, IControlListener* listener, int32_t tag, int32_t iMinPos, int32_t iMaxPos,
	                  CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(0, 0),
	                  int32_t style = kRight);
};

} // namespace VSTGUI
