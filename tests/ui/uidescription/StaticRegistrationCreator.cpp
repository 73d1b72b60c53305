// A creator that joins the view factory from a static initialiser of its own file, as a
// plug-in's custom view class does while its module loads.
#include "tests/ui/uidescription/StaticRegistrationCreator.h"

#include "ui/lib/cview.h"
#include "ui/uidescription/uiviewfactory.h"

namespace uidesctest {
namespace {

class StaticallyRegisteredCreator : public VSTGUI::ViewCreatorAdapter
{
public:
	VSTGUI::IdStringPtr getViewName() const override { return kStaticallyRegisteredView; }
	VSTGUI::IdStringPtr getBaseViewName() const override { return "CView"; }
	VSTGUI::CView* create(const VSTGUI::UIAttributes&, const VSTGUI::IUIDescription*) const override
	{
		return new VSTGUI::CView(VSTGUI::CRect(0, 0, 70, 70));
	}
};

const StaticallyRegisteredCreator creator;
const bool registered = [] {
	VSTGUI::UIViewFactory::registerViewCreator(creator);
	return true;
}();

} // namespace

bool staticRegistrationRan()
{
	return registered;
}

} // namespace uidesctest
