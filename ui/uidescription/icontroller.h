// The controller a view tree is built for: it hears the controls, may map tag names, may
// check or replace each view built, and may hand out sub-controllers for the views named
// with "sub-controller".
#pragma once

#include "ui/lib/controls/icontrollistener.h"
#include "ui/lib/vstguifwd.h"

namespace VSTGUI {

class UIAttributes;
class IUIDescription;

class IController : public IControlListener
{
public:
	void valueChanged(CControl*) override {}

	/** `registeredTag` is the description's value for the name (-1 when it has none). */
	virtual int32_t getTagForName(UTF8StringPtr name, int32_t registeredTag) const
	{
		(void)name;
		return registeredTag;
	}
	virtual IControlListener* getControlListener(UTF8StringPtr controlTagName)
	{
		(void)controlTagName;
		return this;
	}
	/** Called for each view once built with its children; returns the view to use. */
	virtual CView* verifyView(CView* view, const UIAttributes& attributes, const IUIDescription* description)
	{
		(void)attributes;
		(void)description;
		return view;
	}
	/** A controller for the view named with "sub-controller" and its children, or nullptr.
	    The view owns it: it is released (forget) or deleted with the view. */
	virtual IController* createSubController(UTF8StringPtr name, const IUIDescription* description)
	{
		(void)name;
		(void)description;
		return nullptr;
	}
};

} // namespace VSTGUI
