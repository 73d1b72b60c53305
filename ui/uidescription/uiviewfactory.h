// The view factory: one creator per view class, in a process-wide registry that creators
// join with registerViewCreator, also from static initialisers of other files (the registry
// is built on first use, so their order does not matter). The library's own creators are in
// it from the start (see viewcreator/builtinviewcreators.cpp).
#pragma once

#include "ui/uidescription/iviewcreator.h"
#include "ui/uidescription/iviewfactory.h"

namespace VSTGUI {

class UIViewFactory : public IViewFactory
{
public:
	/** Makes a view of the class its "class" attribute names ("CViewContainer" when none):
	    the creator's create, then its apply and those of its base classes' creators in turn,
	    up to "CView" or the first apply that returns false. */
	CView* createView(const UIAttributes& attributes, const IUIDescription* description) const override;
	bool applyAttributeValues(CView* view, const UIAttributes& attributes,
	                          const IUIDescription* description) const override;
	IdStringPtr getViewName(CView* view) const override;

	/** Keyed by getViewName; the creator must outlive its registration. A second creator for a
	    name is refused (logged). */
	static void registerViewCreator(const IViewCreator& viewCreator);
	/** Removes the creator if it is the one registered for its name. */
	static void unregisterViewCreator(const IViewCreator& viewCreator);
	/** The creator registered for that class, or nullptr. */
	static const IViewCreator* getViewCreator(IdStringPtr viewName);
};

/** The factory a description uses when it is given none. */
const UIViewFactory& getDefaultViewFactory();

} // namespace VSTGUI
