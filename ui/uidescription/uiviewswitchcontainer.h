// A container that shows one of several templates at a time. Its switch
// controller decides which and builds the template's views; a change of the
// shown template crossfades the old and the new views (fade style) over the
// animation time, or swaps them at once without one.
#pragma once

#include "ui/lib/animation/viewanimation.h"
#include "ui/lib/controls/icontrollistener.h"
#include "ui/lib/cviewcontainer.h"

#include <memory>
#include <string>
#include <vector>

namespace VSTGUI {

class CControl;
class UIViewSwitchContainer;

// Builds the views of a named template (an editor description does).
class ITemplateViewCreator
{
public:
	virtual ~ITemplateViewCreator() noexcept = default;
	// A new view with one reference, owned by the caller; nullptr when the
	// template cannot be built.
	virtual CView* createTemplateView(UTF8StringPtr templateName) = 0;
};

class IViewSwitchController
{
public:
	virtual ~IViewSwitchController() noexcept = default;
	// A new view for the template of that index (owned by the caller), or
	// nullptr.
	virtual CView* createViewForIndex(int32_t index) = 0;
	virtual void switchContainerAttached() = 0;
	virtual void switchContainerRemoved() = 0;
};

class UIViewSwitchContainer : public CViewContainer
{
public:
	enum AnimationStyle
	{
		kFadeInOut,
		kMoveInOut,
		kPushInOut
	};
	enum TimingFunction
	{
		kLinear,
		kEasyIn,
		kEasyOut,
		kEasyInOut,
		kEasy
	};

	explicit UIViewSwitchContainer(const CRect& size);
	~UIViewSwitchContainer() noexcept override;

	// The container owns its controller.
	void setController(std::unique_ptr<IViewSwitchController> newController);
	IViewSwitchController* getController() const { return controller.get(); }

	// Shows the template of that index (also when it is shown already).
	void setCurrentViewIndex(int32_t index);
	int32_t getCurrentViewIndex() const { return currentViewIndex; }

	void setAnimationTime(uint32_t ms) { animationTime = ms; }
	uint32_t getAnimationTime() const { return animationTime; }
	// Every style crossfades; the timing is always linear.
	void setAnimationStyle(AnimationStyle style) { animationStyle = style; }
	AnimationStyle getAnimationStyle() const { return animationStyle; }
	void setTimingFunction(TimingFunction function) { timingFunction = function; }
	TimingFunction getTimingFunction() const { return timingFunction; }
	bool isAnimating() const { return crossfade && crossfade->isRunning(); }

	bool attached(CView* parent) override;
	bool removed(CView* parent) override;

private:
	std::unique_ptr<IViewSwitchController> controller;
	SharedPointer<Animation::ViewAnimation> crossfade;
	int32_t currentViewIndex{-1};
	uint32_t animationTime{120};
	AnimationStyle animationStyle{kFadeInOut};
	TimingFunction timingFunction{kLinear};
};

// The switch controller of an editor description: it follows the value of
// the first control with the switch tag (looked for around the container,
// then in the whole frame) and shows template min(n - 1, int(n x v)) for its
// normalised value v.
class UIDescriptionViewSwitchController : public IViewSwitchController, public IControlListener
{
public:
	UIDescriptionViewSwitchController(UIViewSwitchContainer* container,
	                                  std::shared_ptr<ITemplateViewCreator> templateCreator,
	                                  std::vector<std::string> templateNames, int32_t switchControlTag);
	~UIDescriptionViewSwitchController() noexcept override;

	const std::vector<std::string>& getTemplateNames() const { return templateNames; }
	int32_t getSwitchControlTag() const { return switchControlTag; }
	CControl* getSwitchControl() const;

	static int32_t indexForValue(float normalizedValue, size_t numTemplates);

	CView* createViewForIndex(int32_t index) override;
	void switchContainerAttached() override;
	void switchContainerRemoved() override;
	void valueChanged(CControl* control) override;

private:
	void releaseSwitchControl();

	UIViewSwitchContainer* container;
	std::shared_ptr<ITemplateViewCreator> templateCreator;
	std::vector<std::string> templateNames;
	SharedPointer<CView> switchControl;
	int32_t switchControlTag;
	int32_t currentIndex{-1};
};

} // namespace VSTGUI
