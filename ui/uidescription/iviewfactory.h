// Makes views from a view's attributes (its "class" names the creator).
#pragma once

#include "ui/lib/vstguifwd.h"

namespace VSTGUI {

class UIAttributes;
class IUIDescription;

class IViewFactory
{
public:
	virtual ~IViewFactory() noexcept = default;

	/** A new view with one reference, owned by the caller; nullptr (logged) for an unknown class. */
	virtual CView* createView(const UIAttributes& attributes, const IUIDescription* description) const = 0;
	/** Applies attributes to a view this factory made, through its class's creators. */
	virtual bool applyAttributeValues(CView* view, const UIAttributes& attributes,
	                                  const IUIDescription* description) const = 0;
	/** The class a view was made as; nullptr for a view this factory did not make. */
	virtual IdStringPtr getViewName(CView* view) const = 0;
};

} // namespace VSTGUI
