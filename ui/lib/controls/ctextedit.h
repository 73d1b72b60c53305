// A text label the user can edit inside the frame: editing starts on a click
// (a double-click with kDoubleClickStyle) and takes the frame's keyboard
// focus; Return or the loss of focus commits, Escape cancels. A committed
// text is turned into the value by the string-to-value function; a text that
// does not parse leaves the value and shows the old text again.
#pragma once

#include "ui/lib/controls/ctextlabel.h"

namespace VSTGUI {

class CTextEdit : public CTextLabel
{
public:
	// Parses a committed text into `result`; false refuses it.
	using StringToValueFunction = std::function<bool(UTF8StringPtr txt, float& result, CTextEdit* textEdit)>;

	CTextEdit(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1, UTF8StringPtr txt = nullptr,
	          CBitmap* background = nullptr, int32_t style = 0);

	void setStringToValueFunction(StringToValueFunction func) { stringToValueFunction = std::move(func); }
	// Commit after every keystroke instead of at the end.
	void setImmediateTextChange(bool state) { immediateTextChange = state; }
	bool getImmediateTextChange() const { return immediateTextChange; }
	// Shows bullets instead of the characters.
	void setSecureStyle(bool state);
	bool getSecureStyle() const { return secureStyle; }

	// The text follows the value (through the value-to-string function).
	void setValue(float val) override;

	bool isEditingText() const { return textEditing; }
	// The text being typed while editing.
	const std::string& getEditText() const { return editText; }

	void draw(CDrawContext* context) override;
	CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
	void onKeyboardEvent(KeyboardEvent& event) override;
	bool wantsFocus() const override;
	void takeFocus() override;
	void looseFocus() override;
	bool removed(CView* parent) override;

private:
	void commitText(const std::string& newText);
	void endTextEditing();
	void textChanged();
	void drawEditing(CDrawContext* context);

	StringToValueFunction stringToValueFunction;
	std::string editText;
	size_t caret{0};
	bool allSelected{false};
	bool textEditing{false};
	bool immediateTextChange{false};
	bool secureStyle{false};
};

} // namespace VSTGUI
