/*
 * A text label that turns into an inline editor. takeFocus copies the label text into editText,
 * key events edit it at a byte-offset caret kept on UTF-8 character boundaries, and looseFocus
 * commits it through commitText. A commit either parses the text into the value through the
 * string-to-value function, after which setValue rewrites the label from the value, or stores the
 * text directly; both paths run inside a begin/end edit gesture. While editing, draw shows
 * editText with a selection band or a caret, and secure style replaces each character with a
 * bullet.
 */
#include "ui/lib/controls/ctextedit.h"

#include "ui/lib/cdrawcontext.h"
#include "ui/lib/cframe.h"

namespace VSTGUI {

namespace {
bool isContinuationByte(char c)
{
	// UTF-8 continuation bytes have the bit pattern 10xxxxxx.
	return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Steps back over continuation bytes to the lead byte; e.g. in "aé" (bytes 61 C3 A9), going back
// from 3 returns 1.
size_t previousCharacter(const std::string& s, size_t pos)
{
	if (pos == 0)
		return 0;
	--pos;
	while (pos > 0 && isContinuationByte(s[pos]))
		--pos;
	return pos;
}

// Moves past one whole UTF-8 character; positions at or beyond the end clamp to the size.
size_t nextCharacter(const std::string& s, size_t pos)
{
	if (pos >= s.size())
		return s.size();
	++pos;
	while (pos < s.size() && isContinuationByte(s[pos]))
		++pos;
	return pos;
}

// Encodes a code point as one to four UTF-8 bytes; values of 0x110000 and above give an empty
// string, so they type nothing.
std::string toUTF8(char32_t c)
{
	std::string out;
	if (c < 0x80)
		out += static_cast<char>(c);
	else if (c < 0x800)
	{
		// E.g. U+00E9: 0xC0 | (0xE9 >> 6) gives 0xC3, then 0x80 | 0x29 gives 0xA9.
		out += static_cast<char>(0xC0 | (c >> 6));
		out += static_cast<char>(0x80 | (c & 0x3F));
	}
	else if (c < 0x10000)
	{
		out += static_cast<char>(0xE0 | (c >> 12));
		out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
		out += static_cast<char>(0x80 | (c & 0x3F));
	}
	else if (c < 0x110000)
	{
		out += static_cast<char>(0xF0 | (c >> 18));
		out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
		out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
		out += static_cast<char>(0x80 | (c & 0x3F));
	}
	return out;
}

// One bullet per character rather than per byte, so a two-byte character shows a single bullet.
std::string bullets(const std::string& s)
{
	std::string out;
	for (size_t i = 0; i < s.size(); i = nextCharacter(s, i))
		out += "\xE2\x80\xA2";
	return out;
}

// Control characters and DEL are rejected, as are keys pressed with Control, Alt or Super held, so
// shortcuts never type text.
bool typesText(const KeyboardEvent& event)
{
	if (event.character < 0x20 || event.character == 0x7F)
		return false;
	return !event.modifiers.has(ModifierKey::Control) && !event.modifiers.has(ModifierKey::Alt) &&
	       !event.modifiers.has(ModifierKey::Super);
}
} // namespace

CTextEdit::CTextEdit(const CRect& viewSize, IControlListener* listener_, int32_t tag_, UTF8StringPtr txt,
                     CBitmap* bitmap, int32_t style_)
: CTextLabel(viewSize, txt, bitmap, style_)
{
	// Set here because the CTextLabel constructor takes no listener or tag.
	setListener(listener_);
	setTag(tag_);
	setWantsFocus(true);
}

void CTextEdit::setSecureStyle(bool state)
{
	if (secureStyle != state)
	{
		secureStyle = state;
		drawStyleChanged();
	}
}

// While editing, the buffer follows the new value too, with the caret at the end; textChanged puts
// the typed text back after its own commit.
void CTextEdit::setValue(float val)
{
	CTextLabel::setValue(val);
	CTextLabel::setText(valueToString(getValue()));
	if (textEditing)
	{
		editText = text;
		caret = editText.size();
	}
}

//--- focus and editing ---------------------------------------------------------

bool CTextEdit::wantsFocus() const
{
	// With kDoubleClickStyle, focus is refused until a double-click has started editing.
	if ((style & kDoubleClickStyle) && !textEditing)
		return false;
	return CTextLabel::wantsFocus();
}

void CTextEdit::takeFocus()
{
	auto* frame = getFrame();
	if (!frame)
		return;
	// Only the first call starts editing, with the whole text selected, so the frame's second call
	// keeps the buffer.
	if (!textEditing)
	{
		textEditing = true;
		editText = text;
		caret = editText.size();
		allSelected = true;
	}
	if (frame->getFocusView() != this)
	{
		// The frame calls takeFocus again once the focus is ours.
		frame->setFocusView(this);
		return;
	}
	CTextLabel::takeFocus();
	invalid();
}

void CTextEdit::looseFocus()
{
	if (!textEditing)
		return;
	// Holds a reference so the object outlives the listener callbacks that commitText makes.
	SharedPointer<CTextEdit> guard(this);
	const std::string typed = editText;
	// Editing ends before the commit, so the setValue inside the commit does not refill the
	// buffer.
	endTextEditing();
	commitText(typed);
	CTextLabel::looseFocus();
	invalid();
}

void CTextEdit::endTextEditing()
{
	textEditing = false;
	editText.clear();
	caret = 0;
	allSelected = false;
}

bool CTextEdit::removed(CView* parent)
{
	if (textEditing)
	{
		// If this view holds the frame's focus, the frame is asked to drop it; otherwise
		// looseFocus commits directly.
		if (auto* frame = getFrame(); frame && frame->getFocusView() == this)
			frame->setFocusView(nullptr);
		else
			looseFocus();
	}
	return CTextLabel::removed(parent);
}

void CTextEdit::commitText(const std::string& newText)
{
	// An unchanged text commits nothing and sends no gesture.
	if (newText == text)
		return;
	if (stringToValueFunction)
	{
		// Starts from the current value, so a function that leaves result untouched keeps that
		// value.
		float parsed = getValue();
		if (!stringToValueFunction(newText.c_str(), parsed, this))
		{
			// Refused: the value stays and so does its text.
			invalid();
			return;
		}
		beginEdit();
		// setValue replaces the label with the value's own text form rather than the typed text.
		setValue(parsed);
		valueChanged();
		endEdit();
	}
	else
	{
		beginEdit();
		CTextLabel::setText(newText);
		valueChanged();
		endEdit();
	}
	invalid();
}

void CTextEdit::textChanged()
{
	allSelected = false;
	if (immediateTextChange)
	{
		const std::string typed = editText;
		commitText(typed);
		// Restores the typed text, which the setValue inside commitText may have replaced.
		editText = typed;
		caret = std::min(caret, editText.size());
	}
	invalid();
}

//--- input ---------------------------------------------------------------------

CMouseEventResult CTextEdit::onMouseDown(CPoint&, const CButtonState& buttons)
{
	if (!buttons.isLeftButton())
		return kMouseEventNotHandled;
	auto* frame = getFrame();
	if (!frame)
		return kMouseEventNotHandled;
	// A click on an unfocused or idle field starts editing; with kDoubleClickStyle, only a
	// double-click does.
	if (frame->getFocusView() != this || !textEditing)
	{
		if ((style & kDoubleClickStyle) && !buttons.isDoubleClick())
			return kMouseEventNotHandled;
		takeFocus();
		return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
	}
	if (buttons.isDoubleClick())
	{
		allSelected = true;
		invalid();
	}
	return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CTextEdit::onKeyboardEvent(KeyboardEvent& event)
{
	if (!textEditing)
		return;
	// Every key, including key-up, is claimed while editing; only unhandled key-downs are released
	// at the end.
	event.consumed = true;
	if (event.type != EventType::KeyDown)
		return;
	auto* frame = getFrame();
	switch (event.virt)
	{
		case VirtualKey::Escape:
			// The label text is restored before focus goes, so looseFocus commits an unchanged
			// text, which commitText ignores.
			editText = text;
			if (frame)
				frame->setFocusView(nullptr);
			return;
		case VirtualKey::Return:
		case VirtualKey::Enter:
			if (frame)
				frame->setFocusView(nullptr);
			return;
		case VirtualKey::Back:
			// With everything selected, Back clears the text; otherwise it removes the whole
			// character before the caret, e.g. caret 3 in "aé" erases bytes 1 and 2.
			if (allSelected)
				editText.clear(), caret = 0;
			else if (caret > 0)
			{
				const size_t from = previousCharacter(editText, caret);
				editText.erase(from, caret - from);
				caret = from;
			}
			textChanged();
			return;
		case VirtualKey::Delete:
			if (allSelected)
				editText.clear(), caret = 0;
			else if (caret < editText.size())
				editText.erase(caret, nextCharacter(editText, caret) - caret);
			textChanged();
			return;
		case VirtualKey::Left:
			// From a full selection, Left goes to the start and Right to the end.
			caret = allSelected ? 0 : previousCharacter(editText, caret);
			allSelected = false;
			invalid();
			return;
		case VirtualKey::Right:
			caret = allSelected ? editText.size() : nextCharacter(editText, caret);
			allSelected = false;
			invalid();
			return;
		case VirtualKey::Home:
			caret = 0;
			allSelected = false;
			invalid();
			return;
		case VirtualKey::End:
			caret = editText.size();
			allSelected = false;
			invalid();
			return;
		default: break;
	}
	if (typesText(event))
	{
		// Typing replaces a full selection.
		if (allSelected)
			editText.clear(), caret = 0;
		const std::string typed = toUTF8(event.character);
		editText.insert(caret, typed);
		// The caret moves by the byte length, e.g. 2 for U+00E9.
		caret += typed.size();
		textChanged();
		return;
	}
	// Other keys (Tab, function keys, shortcuts) stay with the host.
	event.consumed = false;
}

//--- drawing -------------------------------------------------------------------

void CTextEdit::draw(CDrawContext* context)
{
	if (textEditing)
		drawEditing(context);
	else
	{
		drawBack(context);
		drawText(context, secureStyle ? bullets(text) : text);
	}
	setDirty(false);
}

void CTextEdit::drawEditing(CDrawContext* context)
{
	drawBack(context);
	const std::string shown = secureStyle ? bullets(editText) : editText;
	// Measured on the same shown form, so the caret lines up with the bullets in secure style.
	const std::string beforeCaret =
	    secureStyle ? bullets(editText.substr(0, caret)) : editText.substr(0, caret);

	CRect textRect(getViewSize());
	textRect.inset(textInset.x, textInset.y);
	context->saveGlobalState();
	context->setFont(font);
	const CCoord textWidth = context->getStringWidth(shown.c_str());
	CCoord start = textRect.left;
	// The start mirrors the label's alignment; e.g. a 100-wide rect with 40-wide centered text
	// starts 30 in.
	if (horiTxtAlign == kCenterText)
		start += (textRect.getWidth() - textWidth) / 2.;
	else if (horiTxtAlign == kRightText)
		start = textRect.right - textWidth;
	// Band and caret are the font size plus 2 high, centered vertically.
	const CCoord textHeight = font->getSize() + 2.;
	const CCoord top = textRect.top + (textRect.getHeight() - textHeight) / 2.;
	if (allSelected && !shown.empty())
	{
		context->setDrawMode(kAliasing);
		context->setFillColor(CColor(56, 117, 215, 200));
		// Drawn before the text, so the text sits on top of the translucent band.
		context->drawRect(CRect(start, top, start + textWidth, top + textHeight), kDrawFilled);
	}
	context->restoreGlobalState();

	drawText(context, shown);

	if (!allSelected)
	{
		context->saveGlobalState();
		context->setFont(font);
		// Rounded and moved by half a unit, so the 1-wide aliased line covers a single pixel
		// column.
		const CCoord caretX = std::round(start + context->getStringWidth(beforeCaret.c_str())) + 0.5;
		context->setDrawMode(kAliasing);
		context->setLineWidth(1.);
		context->setLineStyle(kLineSolid);
		context->setFrameColor(fontColor);
		context->drawLine(CPoint(caretX, top), CPoint(caretX, top + textHeight));
		context->restoreGlobalState();
	}
}

} // namespace VSTGUI
