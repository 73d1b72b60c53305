#include "controller/MyControl.h"

#include "ui/uidescription/uiviewfactory.h"

namespace VSTGUI {

MyControl::MyControl(const CRect& rect)
: CHorizontalSlider(rect, nullptr, -1, 0, 1, nullptr, nullptr, CPoint(0, 0), kRight)
{
}

MyControl::~MyControl() noexcept = default;

void MyControl::onMouseWheelEvent(MouseWheelEvent& event)
{
	onMouseWheelEditing(this);

	const CCoord sum = event.deltaX + event.deltaY;
	CCoord distance = (getStyle() & kHorizontal) ? sum : -sum;
	if (isInverseStyle())
		distance = -distance;

	const float normValue = getValueNormalized();
	float step = getWheelInc() * static_cast<float>(distance);
	if (buttonStateFromEventModifiers(event.modifiers) & kZoomModifier)
		step *= 0.1f;
	setValueNormalized(normValue + step);

	if (isDirty())
	{
		invalid();
		valueChanged();
	}
	event.consumed = true;
}

IdStringPtr MyControlFactory::getViewName() const
{
	return "CustomHSlider";
}

IdStringPtr MyControlFactory::getBaseViewName() const
{
	return "CSlider";
}

CView* MyControlFactory::create(const UIAttributes&, const IUIDescription*) const
{
	return new MyControl(CRect(0, 0, 70, 70));
}

namespace {
// Nothing to construct: the creator is ready before any initialiser runs, and
// the registry it joins is built on first use, so the order of the module's
// static initialisers does not matter. It stays registered until unload.
constinit MyControlFactory myControlFactory;
const bool myControlFactoryRegistered = (UIViewFactory::registerViewCreator(myControlFactory), true);
} // namespace

} // namespace VSTGUI
