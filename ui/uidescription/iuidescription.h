// What view creators ask of a description while they apply attributes: its resources by
// name, its control tags and the controller the views are built for.
#pragma once

#include "ui/lib/vstguifwd.h"

namespace VSTGUI {

class IController;
class IControlListener;
class IViewFactory;

class IUIDescription
{
public:
	virtual ~IUIDescription() noexcept = default;

	/** The bitmap of that name with its scaled twins; nullptr (logged) when unknown or missing. */
	virtual CBitmap* getBitmap(UTF8StringPtr name) const = 0;
	/** A library font ("~ NormalFont", ...); nullptr (logged) when unknown. */
	virtual CFontRef getFont(UTF8StringPtr name) const = 0;
	/** A colour of the description, a library colour ("~ BlackCColor", ...) or "#rrggbb(aa)". */
	virtual bool getColor(UTF8StringPtr name, CColor& color) const = 0;
	/** The value of a control tag, as the controller may adjust it; -1 (logged) when unknown. */
	virtual int32_t getTagForName(UTF8StringPtr name) const = 0;
	/** The listener for controls with that tag: the controller's choice, or nullptr. */
	virtual IControlListener* getControlListener(UTF8StringPtr controlTagName) const = 0;
	virtual IController* getController() const = 0;
	virtual const IViewFactory* getViewFactory() const = 0;
};

} // namespace VSTGUI
