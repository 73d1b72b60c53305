// Observer of a control: value changes and the edit gesture around them.
#pragma once

#include "ui/lib/vstguifwd.h"

namespace VSTGUI {

class CControl;

class IControlListener
{
public:
	virtual ~IControlListener() noexcept = default;
	virtual void valueChanged(CControl* control) = 0;
	virtual void controlBeginEdit(CControl* control) { (void)control; }
	virtual void controlEndEdit(CControl* control) { (void)control; }
	virtual void controlTagWillChange(CControl* control) { (void)control; }
	virtual void controlTagDidChange(CControl* control) { (void)control; }
};

} // namespace VSTGUI
