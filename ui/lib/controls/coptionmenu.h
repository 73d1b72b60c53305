// A parameter display that shows the current entry of a list and, on a left
// or right press, pops the list up inside the frame (see GenericOptionMenu).
// Its value is the index of the current entry.
#pragma once

#include "ui/lib/cbitmap.h"
#include "ui/lib/controls/cmenuitem.h"
#include "ui/lib/controls/cparamdisplay.h"

#include <optional>
#include <vector>

namespace VSTGUI {

enum COptionMenuStyle : int32_t
{
	// The list pops up with the current entry over the menu control.
	kPopupStyle = 1 << 10,
	// The current entry is ticked in the list.
	kCheckStyle = 1 << 11,
};

class GenericOptionMenu;

class COptionMenu : public CParamDisplay
{
public:
	COptionMenu(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
	            CBitmap* background = nullptr, CBitmap* bgWhenClick = nullptr, int32_t style = 0);
	~COptionMenu() noexcept override;

	//--- entries
	// "-" adds a separator.
	CMenuItem* addEntry(const std::string& title, int32_t index = -1, int32_t itemFlags = CMenuItem::kNoFlags);
	CMenuItem* addSeparator(int32_t index = -1);
	CMenuItem* getEntry(int32_t index) const;
	int32_t getNbEntries() const { return static_cast<int32_t>(items.size()); }
	bool removeEntry(int32_t index);
	bool removeAllEntry();
	bool checkEntry(int32_t index, bool state);
	bool checkEntryAlone(int32_t index);
	bool isCheckEntry(int32_t index) const;
	// Ticked in the list: checked, or the current entry with kCheckStyle.
	bool isEntryTicked(int32_t index) const;
	CMenuItem* getCurrent() const { return getEntry(currentIndex); }
	int32_t getCurrentIndex() const { return currentIndex; }

	// Rounds to an entry index; an index outside the entries is ignored.
	void setValue(float val) override;

	//--- popup
	// Opens the list as the frame's modal view and begins an edit that ends
	// when the list closes; a chosen entry becomes the value (and is
	// reported) before that. False when the menu is not in a frame.
	bool popup();
	bool isPopupOpen() const { return inPopup; }
	// The open list (nullptr when closed).
	GenericOptionMenu* getPopupView() const { return popupView; }
	// The entry chosen in the last popup (-1 for none).
	int32_t getLastResult() const { return lastResult; }

	void setBackgroundWhenClick(CBitmap* bitmap) { bgWhenClick = bitmap; }
	CBitmap* getBackgroundWhenClick() const { return bgWhenClick; }

	void draw(CDrawContext* context) override;
	CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

private:
	friend class GenericOptionMenu;
	void popupClosed(int32_t index);

	std::vector<SharedPointer<CMenuItem>> items;
	SharedPointer<CBitmap> bgWhenClick;
	GenericOptionMenu* popupView{nullptr};
	int32_t currentIndex{-1};
	int32_t lastResult{-1};
	bool inPopup{false};
};

} // namespace VSTGUI
