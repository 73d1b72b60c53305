/*
 * Keeps the entries as owned CMenuItem references in a vector whose positions are the indices
 * every entry call uses, and mirrors the current index into the control's value through setValue.
 * popup opens a GenericOptionMenu in the frame and begins an edit. The view's callback reaches
 * popupClosed, which applies and reports any choice, ends the edit and redraws. inPopup links the
 * two steps: it blocks a second popup and makes draw use the pressed background.
 */
#include "ui/lib/controls/coptionmenu.h"

#include "ui/lib/cframe.h"
#include "ui/lib/platform/common/genericoptionmenu.h"

#include <cmath>

namespace VSTGUI {

COptionMenu::COptionMenu(const CRect& viewSize, IControlListener* controlListener, int32_t controlTag,
                         CBitmap* bitmap, CBitmap* bitmapWhenClick, int32_t menuStyle)
: CParamDisplay(viewSize, bitmap, menuStyle), bgWhenClick(bitmapWhenClick)
{
	setListener(controlListener);
	setTag(controlTag);
	setWantsFocus(true);
}

COptionMenu::~COptionMenu() noexcept = default;

//--- entries -------------------------------------------------------------------

CMenuItem* COptionMenu::addEntry(const std::string& title, int32_t index, int32_t itemFlags)
{
	// The title "-" is routed to addSeparator, so it never becomes a normal entry.
	if (title == "-")
		return addSeparator(index);
	auto item = makeOwned<CMenuItem>(title, itemFlags);
	// An index below zero or past the end appends. getNbEntries itself is also accepted and
	// appends too: with 3 entries, index 3 pushes back.
	if (index < 0 || index > getNbEntries())
		items.push_back(item);
	else
		items.insert(items.begin() + index, item);
	return item;
}

CMenuItem* COptionMenu::addSeparator(int32_t index)
{
	auto item = makeOwned<CMenuItem>("", CMenuItem::kSeparator);
	if (index < 0 || index > getNbEntries())
		items.push_back(item);
	else
		items.insert(items.begin() + index, item);
	return item;
}

CMenuItem* COptionMenu::getEntry(int32_t index) const
{
	if (index < 0 || index >= getNbEntries())
		return nullptr;
	return items[static_cast<size_t>(index)];
}

bool COptionMenu::removeEntry(int32_t index)
{
	if (index < 0 || index >= getNbEntries())
		return false;
	items.erase(items.begin() + index);
	return true;
}

bool COptionMenu::removeAllEntry()
{
	items.clear();
	return true;
}

bool COptionMenu::checkEntry(int32_t index, bool state)
{
	auto* item = getEntry(index);
	if (!item)
		return false;
	item->setChecked(state);
	return true;
}

// Checks the entry at index and unchecks every other. An out-of-range index such as -1 unchecks
// all and still returns true.
bool COptionMenu::checkEntryAlone(int32_t index)
{
	for (size_t i = 0; i < items.size(); ++i)
		items[i]->setChecked(static_cast<int32_t>(i) == index);
	return true;
}

bool COptionMenu::isCheckEntry(int32_t index) const
{
	auto* item = getEntry(index);
	return item && item->isChecked();
}

bool COptionMenu::isEntryTicked(int32_t index) const
{
	if (isCheckEntry(index))
		return true;
	// With kCheckStyle the current entry also counts as ticked, but only while currentIndex names
	// an existing entry.
	return (style & kCheckStyle) && index == currentIndex && getEntry(index);
}

void COptionMenu::setValue(float val)
{
	// Rounds first, so 1.6 selects entry 2. The negated test also rejects NaN, and an index
	// outside the entries leaves currentIndex and the value unchanged.
	val = std::round(val);
	if (!(val >= 0.f) || val >= static_cast<float>(getNbEntries()))
		return;
	currentIndex = static_cast<int32_t>(val);
	CParamDisplay::setValue(val);
	setDirty();
}

//--- popup ---------------------------------------------------------------------

bool COptionMenu::popup()
{
	auto* frame = getFrame();
	if (!frame || inPopup)
		return false;
	// Keeps a reference on the menu for the rest of this call while listeners run from beginEdit
	// and the open.
	SharedPointer<COptionMenu> guard(this);
	inPopup = true;
	lastResult = -1;
	beginEdit();
	invalid();
	auto* view = new GenericOptionMenu(this, [this](int32_t index) { popupClosed(index); });
	popupView = view;
	// The frame adopts the new view's reference for the session.
	if (!view->open(frame))
	{
		// On failure the popup state is undone in reverse: drop the view reference, clear inPopup,
		// close the edit, and redraw with the normal background.
		popupView = nullptr;
		view->forget();
		inPopup = false;
		endEdit();
		invalid();
		return false;
	}
	return true;
}

void COptionMenu::popupClosed(int32_t index)
{
	// The guard keeps the menu referenced while valueChanged and endEdit notify listeners.
	SharedPointer<COptionMenu> guard(this);
	popupView = nullptr;
	lastResult = index;
	// A negative index means the list closed without a choice. The value and listener are then
	// untouched, but the edit still ends.
	if (index >= 0)
	{
		setValue(static_cast<float>(index));
		valueChanged();
	}
	inPopup = false;
	endEdit();
	invalid();
}

void COptionMenu::draw(CDrawContext* context)
{
	// While the list is open, bgWhenClick replaces the background; a null one falls back to the
	// view's own bitmap in drawBack.
	drawBack(context, inPopup ? bgWhenClick.get() : nullptr);
	if (auto* item = getCurrent())
		drawText(context, item->getTitle());
	setDirty(false);
}

CMouseEventResult COptionMenu::onMouseDown(CPoint&, const CButtonState& buttons)
{
	// Left, right or kApple opens the list. No move or up events are requested because the popup
	// takes over the interaction.
	if (!(buttons & (kLButton | kRButton | kApple)))
		return kMouseEventNotHandled;
	popup();
	return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

} // namespace VSTGUI
