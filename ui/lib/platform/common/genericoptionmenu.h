// The list of an option menu, popped up inside the frame as its modal view.
// It covers the whole frame and draws the list box over the current entry's
// menu (or below it); a list taller than the frame gets a box as tall as the
// frame allows and scrolls with the wheel, by dragging and with the arrow
// keys. A click on an entry chooses it; a click outside the box or Escape
// closes the list without a choice. While open the list has the frame's focus,
// so the window takes the keyboard (a host's window keeps it otherwise) and
// gives it back when the list closes.
#pragma once

#include "ui/lib/ccolor.h"
#include "ui/lib/cfont.h"
#include "ui/lib/cframe.h"

#include <functional>
#include <optional>

namespace VSTGUI {

class COptionMenu;

struct GenericOptionMenuTheme
{
	SharedPointer<CFontDesc> font{kSystemFont};
	CColor backgroundColor{0x39, 0x3c, 0x3f, 252};
	CColor selectedBackgroundColor{200, 200, 200, 235};
	CColor textColor{255, 255, 255, 255};
	CColor selectedTextColor{0, 0, 0, 255};
	CColor disabledTextColor{150, 150, 150, 255};
	CColor titleTextColor{150, 150, 150, 255};
	CColor separatorColor{100, 100, 100, 255};
	CColor frameColor{100, 100, 100, 255};
	CColor scrollBarColor{150, 150, 150, 255};
	CCoord itemHeight{18.};
	// Space between the box's edge and its first and last row.
	CCoord padding{4.};
	// Space left and right of the texts.
	CCoord textInset{6.};
	// Room for the tick before the texts.
	CCoord checkColumn{14.};
	// The box keeps this far from the frame's edges.
	CCoord margin{4.};
	// Rows moved per wheel notch.
	CCoord rowsPerWheelStep{3.};
};

class GenericOptionMenu : public CView
{
public:
	// Called once when the list closes: the chosen index, or -1.
	using ResultFunction = std::function<void(int32_t index)>;

	GenericOptionMenu(COptionMenu* menu, ResultFunction onClose, const GenericOptionMenuTheme& theme = {});
	~GenericOptionMenu() noexcept override;

	// Lays the list out for `frame`, begins its modal session and takes the
	// focus.
	bool open(CFrame* frame);
	// Gives the focus back, ends the session and reports `index` (-1: nothing
	// chosen).
	void close(int32_t index);

	//--- layout, in frame coordinates
	const CRect& getListRect() const { return listRect; }
	CCoord getContentHeight() const;
	CCoord getScrollOffset() const { return scrollOffset; }
	CCoord getMaxScrollOffset() const;
	void scrollTo(CCoord offset);
	// The row of an entry (it may lie outside the visible box).
	CRect getItemRect(int32_t index) const;
	// The entry under a point of the box, -1 outside the box or its rows.
	int32_t getIndexAt(const CPoint& where) const;
	int32_t getHighlightedIndex() const { return highlighted; }

	void draw(CDrawContext* context) override;
	void onMouseDownEvent(MouseDownEvent& event) override;
	void onMouseMoveEvent(MouseMoveEvent& event) override;
	void onMouseUpEvent(MouseUpEvent& event) override;
	void onMouseWheelEvent(MouseWheelEvent& event) override;
	void onKeyboardEvent(KeyboardEvent& event) override;
	bool removed(CView* parent) override;

private:
	void layout(const CRect& frameSize);
	void setHighlighted(int32_t index);
	void moveHighlight(int32_t direction);
	void scrollIntoView(int32_t index);
	bool isSelectable(int32_t index) const;
	void finish(int32_t index);

	SharedPointer<COptionMenu> menu;
	ResultFunction onClose;
	GenericOptionMenuTheme theme;
	std::optional<ModalViewSessionID> sessionID;
	CRect listRect;
	CCoord scrollOffset{0.};
	int32_t highlighted{-1};
	CPoint pressPoint;
	CCoord pressScrollOffset{0.};
	bool pressed{false};
	bool dragging{false};
	bool finished{false};
};

} // namespace VSTGUI
