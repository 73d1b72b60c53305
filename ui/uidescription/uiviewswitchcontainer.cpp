/*
 * Shows one view at a time, built on demand by a switch controller, and lets an editor description
 * drive the choice through a control. The container asks its controller for a view by index and
 * either swaps views at once or crossfades them with a view animation; its attach and removal are
 * forwarded to the controller. UIDescriptionViewSwitchController, on attach, finds the control
 * with its tag, listens to it and maps each value to a template index, calling back into the
 * container only when that index changes. Removal drops the control and resets the index, so the
 * next attach shows the current template again.
 */
#include "ui/uidescription/uiviewswitchcontainer.h"

#include "ui/lib/cframe.h"
#include "ui/lib/controls/ccontrol.h"

#include <algorithm>

namespace VSTGUI {

namespace {
// The first control with `tag` in creation order, searching containers
// depth first.
CControl* findControlForTag(const CViewContainer* container, int32_t tag)
{
	for (const auto& child : container->getChildren())
	{
		// A matching control is taken before its own children are searched.
		if (auto* control = dynamic_cast<CControl*>(child.get()); control && control->getTag() == tag)
			return control;
		if (auto* inner = child->asViewContainer())
			if (auto* found = findControlForTag(inner, tag))
				return found;
	}
	return nullptr;
}
} // namespace

//--- UIViewSwitchContainer -----------------------------------------------------

UIViewSwitchContainer::UIViewSwitchContainer(const CRect& size_) : CViewContainer(size_) {}

UIViewSwitchContainer::~UIViewSwitchContainer() noexcept
{
	// The crossfade's callbacks capture this container, so a running one is cancelled before the
	// container goes.
	if (crossfade)
		crossfade->cancel();
}

void UIViewSwitchContainer::setController(std::unique_ptr<IViewSwitchController> newController)
{
	controller = std::move(newController);
}

void UIViewSwitchContainer::setCurrentViewIndex(int32_t index)
{
	if (!controller)
		return;
	CView* view = controller->createViewForIndex(index);
	if (!view)
		return;
	// A switch during a crossfade first completes it.
	if (crossfade)
		crossfade->finish();
	crossfade = nullptr;

	SharedPointer<CView> oldView(getView(0));
	// Crossfades only when attached, with a view already shown and a nonzero time; otherwise every
	// child is replaced at once.
	if (isAttached() && oldView && animationTime > 0)
	{
		// The new view starts invisible on top; each step gives it the alpha the old view loses
		// (position 0.25: new 0.25, old 0.75), and the end removes the old view.
		view->setAlphaValue(0.f);
		addView(view);
		SharedPointer<CView> newView(view);
		crossfade = Animation::ViewAnimation::start(
		    this, std::make_unique<Animation::LinearTimingFunction>(animationTime),
		    [oldView, newView](float position) {
			    newView->setAlphaValue(position);
			    oldView->setAlphaValue(1.f - position);
		    },
		    [this, oldView]() { removeView(oldView, true); });
	}
	else
	{
		removeAll();
		addView(view);
	}
	// The index is recorded at once, while a crossfade may still be running.
	currentViewIndex = index;
	invalid();
}

bool UIViewSwitchContainer::attached(CView* parent)
{
	if (!CViewContainer::attached(parent))
		return false;
	if (controller)
		controller->switchContainerAttached();
	return true;
}

bool UIViewSwitchContainer::removed(CView* parent)
{
	// A running crossfade is completed before the controller and the base class see the removal.
	if (crossfade)
		crossfade->finish();
	crossfade = nullptr;
	if (controller)
		controller->switchContainerRemoved();
	return CViewContainer::removed(parent);
}

//--- UIDescriptionViewSwitchController ---------------------------------------------

UIDescriptionViewSwitchController::UIDescriptionViewSwitchController(
    UIViewSwitchContainer* container_, std::shared_ptr<ITemplateViewCreator> templateCreator_,
    std::vector<std::string> templateNames_, int32_t switchControlTag_)
: container(container_)
, templateCreator(std::move(templateCreator_))
, templateNames(std::move(templateNames_))
, switchControlTag(switchControlTag_)
{
}

UIDescriptionViewSwitchController::~UIDescriptionViewSwitchController() noexcept
{
	releaseSwitchControl();
}

CControl* UIDescriptionViewSwitchController::getSwitchControl() const
{
	return static_cast<CControl*>(switchControl.get());
}

int32_t UIDescriptionViewSwitchController::indexForValue(float normalizedValue, size_t numTemplates)
{
	// Without templates there is no index; -1 makes createViewForIndex return nullptr.
	if (numTemplates == 0)
		return -1;
	const auto n = static_cast<int32_t>(numTemplates);
	// A NaN counts as 0.
	const float scaled = normalizedValue >= 0.f ? normalizedValue * static_cast<float>(n) : 0.f;
	// Values at or above 1 give the last template and never reach the integer cast. With n = 3: v
	// = 0.5 scales to 1.5, index 1; v = 1 scales to 3, index 2.
	if (scaled >= static_cast<float>(n))
		return n - 1;
	return std::clamp(static_cast<int32_t>(scaled), 0, n - 1);
}

CView* UIDescriptionViewSwitchController::createViewForIndex(int32_t index)
{
	if (!templateCreator || index < 0 || index >= static_cast<int32_t>(templateNames.size()))
		return nullptr;
	return templateCreator->createTemplateView(templateNames[static_cast<size_t>(index)].c_str());
}

void UIDescriptionViewSwitchController::switchContainerAttached()
{
	// Tag -1 means no switch control; a control already found is kept.
	if (switchControlTag == -1 || switchControl)
		return;
	CControl* control = nullptr;
	if (auto* parent = container->getParentView(); parent && parent->asViewContainer())
		control = findControlForTag(parent->asViewContainer(), switchControlTag);
	if (!control && container->getFrame())
		control = findControlForTag(container->getFrame(), switchControlTag);
	if (!control)
		return;
	switchControl = control;
	control->registerControlListener(this);
	// Applies the control's current value at once, so the shown template matches it without
	// waiting for a change.
	valueChanged(control);
}

void UIDescriptionViewSwitchController::switchContainerRemoved()
{
	releaseSwitchControl();
	// Reset so that after the next attach the first value switches even to the same index.
	currentIndex = -1;
}

void UIDescriptionViewSwitchController::releaseSwitchControl()
{
	if (auto* control = getSwitchControl())
		control->unregisterControlListener(this);
	switchControl = nullptr;
}

void UIDescriptionViewSwitchController::valueChanged(CControl* control)
{
	const int32_t index = indexForValue(control->getValueNormalized(), templateNames.size());
	// Only a change of index rebuilds views; value moves inside one template's range do nothing.
	if (index != currentIndex)
	{
		currentIndex = index;
		container->setCurrentViewIndex(index);
	}
}

} // namespace VSTGUI
