// Who hears a control's changes: its value, the begin and end of an edit
// gesture, a click with modifiers and a change of its tag.
#pragma once

#include "ui/lib/cbuttonstate.h"

namespace VSTGUI {

class CControl;

class IControlListener
{
public:
	virtual ~IControlListener() noexcept = default;
	virtual void valueChanged(CControl* control) = 0;
	// Non-zero when the listener handled the click.
	virtual int32_t controlModifierClicked(CControl* control, CButtonState button)
	{
		(void)control;
		(void)button;
		return 0;
	}
	virtual void controlBeginEdit(CControl* control) { (void)control; }
	virtual void controlEndEdit(CControl* control) { (void)control; }
	virtual void controlTagWillChange(CControl* control) { (void)control; }
	virtual void controlTagDidChange(CControl* control) { (void)control; }
};

} // namespace VSTGUI
