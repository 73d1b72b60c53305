// The base of every view: a rectangle in its parent's coordinates that draws
// itself and answers input events.
#pragma once

#include "ui/lib/crect.h"
#include "ui/lib/events.h"
#include "ui/lib/vstguibase.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace VSTGUI {

using CViewAttributeID = size_t;

constexpr CViewAttributeID makeViewAttributeID(char a, char b, char c, char d)
{
	return (static_cast<CViewAttributeID>(a) << 24) | (static_cast<CViewAttributeID>(b) << 16) |
	       (static_cast<CViewAttributeID>(c) << 8) | static_cast<CViewAttributeID>(d);
}
// The tooltip text: UTF-8 bytes with a terminating zero.
inline constexpr CViewAttributeID kCViewTooltipAttribute = makeViewAttributeID('c', 'v', 't', 't');

class CView : public CBaseObject
{
public:
	explicit CView(const CRect& size);
	~CView() noexcept override;

	CView(const CView&) = delete;
	CView& operator=(const CView&) = delete;

	//--- drawing and update
	// Draws the whole view (by default its background bitmap).
	virtual void draw(CDrawContext* context);
	// Draws the part `updateRect` (in the parent's coordinates); by default all.
	virtual void drawRect(CDrawContext* context, const CRect& updateRect);
	virtual bool checkUpdate(const CRect& updateRect) const { return updateRect.rectOverlap(getViewSize()); }

	virtual bool isDirty() const { return dirty; }
	// A dirty view is redrawn at the frame's next idle.
	virtual void setDirty(bool state = true) { dirty = state; }
	// `rect` in the parent's coordinates (for a container: its own).
	virtual void invalidRect(const CRect& rect);
	virtual void invalid();

	virtual void setVisible(bool state);
	// Visible and with an alpha above 0.
	bool isVisible() const { return visible && alphaValue > 0.f; }

	//--- events; mouse positions are in the parent's coordinates
	virtual void dispatchEvent(Event& event);
	virtual void onMouseDownEvent(MouseDownEvent& event);
	virtual void onMouseMoveEvent(MouseMoveEvent& event);
	virtual void onMouseUpEvent(MouseUpEvent& event);
	virtual void onMouseCancelEvent(MouseCancelEvent& event);
	virtual void onMouseEnterEvent(MouseEnterEvent& event);
	virtual void onMouseExitEvent(MouseExitEvent& event);
	virtual void onMouseWheelEvent(MouseWheelEvent& event);
	virtual void onKeyboardEvent(KeyboardEvent& event);

	// The classic handlers; the event hooks above call them by default.
	virtual CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons);
	virtual CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons);
	virtual CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons);
	virtual CMouseEventResult onMouseCancel();
	virtual CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons);
	virtual CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons);

	virtual bool hitTest(const CPoint& where, const Event& event = noEvent());

	virtual void setMouseEnabled(bool state = true);
	virtual bool getMouseEnabled() const { return mouseEnabled; }
	virtual void setMouseableArea(const CRect& rect) { mouseableArea = rect; }
	virtual const CRect& getMouseableArea() const { return mouseableArea; }

	//--- size
	CCoord getWidth() const { return size.getWidth(); }
	CCoord getHeight() const { return size.getHeight(); }
	// Also moves the mouseable area with the view.
	virtual void setViewSize(const CRect& rect, bool invalid = true);
	const CRect& getViewSize() const { return size; }
	// The part of the view not clipped away by its parents, in the parent's
	// coordinates.
	virtual CRect getVisibleViewSize() const;
	virtual void parentSizeChanged() {}
	virtual bool sizeToFit() { return false; }
	// Frame coordinates to the coordinates the view size is given in, and back.
	virtual CPoint& frameToLocal(CPoint& point) const;
	virtual CPoint& localToFrame(CPoint& point) const;

	//--- focus
	virtual void looseFocus();
	virtual void takeFocus();
	virtual bool wantsFocus() const { return wantsFocusFlag; }
	virtual void setWantsFocus(bool state) { wantsFocusFlag = state; }

	//--- attributes
	bool getAttributeSize(CViewAttributeID id, uint32_t& outSize) const;
	bool getAttribute(CViewAttributeID id, uint32_t inSize, void* outData, uint32_t& outSize) const;
	bool setAttribute(CViewAttributeID id, uint32_t inSize, const void* inData);
	bool removeAttribute(CViewAttributeID id);
	// The tooltip attribute as text; an empty or null text removes it.
	void setTooltipText(UTF8StringPtr text);
	std::string getTooltipText() const;

	//--- background
	virtual void setBackground(CBitmap* background);
	CBitmap* getBackground() const { return background; }
	virtual void setDisabledBackground(CBitmap* background);
	CBitmap* getDisabledBackground() const { return disabledBackground; }
	// The disabled background while the mouse is disabled (if set), else the
	// background.
	CBitmap* getDrawBackground() const;

	//--- transparency and opacity
	virtual void setTransparency(bool state);
	virtual bool getTransparency() const { return transparent; }
	// Multiplies everything the view draws (0 hides it).
	virtual void setAlphaValue(float alpha);
	float getAlphaValue() const { return alphaValue; }

	//--- attaching
	virtual bool attached(CView* parent);
	virtual bool removed(CView* parent);
	bool isAttached() const { return attachedFlag; }

	CView* getParentView() const { return parentView; }
	CFrame* getFrame() const { return parentFrame; }
	virtual VSTGUIEditorInterface* getEditor() const;
	virtual CViewContainer* asViewContainer() { return nullptr; }
	virtual const CViewContainer* asViewContainer() const { return nullptr; }

	void registerViewListener(IViewListener* listener);
	void unregisterViewListener(IViewListener* listener);

protected:
	void beforeDelete() override;
	// Calls `proc` for every listener, allowing them to unregister meanwhile.
	template <typename Proc>
	void forEachListener(Proc proc);

	// Set by a frame for itself: it is its own root.
	void setAttachedRoot(CFrame* frame);

private:
	CRect size;
	CRect mouseableArea;
	CView* parentView{nullptr};
	CFrame* parentFrame{nullptr};
	SharedPointer<CBitmap> background;
	SharedPointer<CBitmap> disabledBackground;
	std::map<CViewAttributeID, std::vector<uint8_t>> attributes;
	std::vector<IViewListener*> listeners;
	float alphaValue{1.f};
	bool dirty{false};
	bool visible{true};
	bool mouseEnabled{true};
	bool transparent{false};
	bool wantsFocusFlag{false};
	bool attachedFlag{false};
};

template <typename Proc>
void CView::forEachListener(Proc proc)
{
	auto copy = listeners;
	for (auto* listener : copy)
	{
		if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
			proc(listener);
	}
}

} // namespace VSTGUI
