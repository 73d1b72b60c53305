/*
 * Makes UIViewSwitchContainer views and applies the animation style, timing and time, then
 * installs a switch controller that builds its templates through the editor description. Style and
 * timing names become enums by their index in the name tables. Template names and the switch tag
 * start from any switch controller already on the container, so an attribute left out keeps the
 * earlier value. Without a UIDescription, no controller is installed.
 */
#include "ui/uidescription/viewcreator/viewswitchcontainercreator.h"

#include "ui/uidescription/uiattributes.h"
#include "ui/uidescription/uidescription.h"
#include "ui/uidescription/uidescriptionlog.h"
#include "ui/uidescription/uiviewcreator.h"
#include "ui/uidescription/uiviewswitchcontainer.h"

namespace VSTGUI::UIViewCreator {

namespace {
// Builds the templates from the description, for the controller that was
// building the container (so the switched-in controls are bound like the
// others).
class DescriptionTemplates : public ITemplateViewCreator
{
public:
	// Holds the description through a SharedPointer, which keeps it alive as long as this object
	// lives. The controller pointer is stored but not owned.
	DescriptionTemplates(const UIDescription* description_, IController* controller_)
	// The description is reference-counted; holding it is no change to it.
	: description(const_cast<UIDescription*>(description_)), controller(controller_)
	{
	}
	CView* createTemplateView(UTF8StringPtr templateName) override
	{
		return description->createView(templateName, controller);
	}

private:
	SharedPointer<UIDescription> description;
	IController* controller;
};

// Returns the index of the first exact match, cast to Enum, so each table must list its names in
// enum order. On no match, result is unchanged and false is returned.
template <typename Enum, size_t N>
bool lookUp(const std::string& value, const IdStringPtr (&names)[N], Enum& result)
{
	for (size_t i = 0; i < N; ++i)
	{
		if (value == names[i])
		{
			result = static_cast<Enum>(i);
			return true;
		}
	}
	return false;
}

// In the order of the container's enums.
constexpr IdStringPtr kStyleNames[] = {"fade", "move", "push"};
constexpr IdStringPtr kTimingNames[] = {"linear", "easy-in", "easy-out", "easy-in-out", "easy"};
} // namespace

IdStringPtr ViewSwitchContainerCreator::getBaseViewName() const
{
	return kCViewContainer;
}

CView* ViewSwitchContainerCreator::create(const UIAttributes&, const IUIDescription*) const
{
	return new UIViewSwitchContainer(CRect(0, 0, 100, 100));
}

bool ViewSwitchContainerCreator::apply(CView* view, const UIAttributes& attributes,
                                       const IUIDescription* description) const
{
	auto* container = dynamic_cast<UIViewSwitchContainer*>(view);
	if (!container)
		return false;

	if (const std::string* value = attributes.getAttributeValue("animation-style"))
	{
		UIViewSwitchContainer::AnimationStyle style{};
		if (lookUp(*value, kStyleNames, style))
			container->setAnimationStyle(style);
		else
			logUIDescription("unknown animation-style \"%s\", left out", value->c_str());
	}
	if (const std::string* value = attributes.getAttributeValue("animation-timing-function"))
	{
		UIViewSwitchContainer::TimingFunction timing{};
		if (lookUp(*value, kTimingNames, timing))
			container->setTimingFunction(timing);
		else
			logUIDescription("unknown animation-timing-function \"%s\", left out", value->c_str());
	}
	int32_t time = 0;
	// Negative times are rejected before the cast to uint32_t, where -1 would become 4294967295.
	if (attributes.getIntegerAttribute("animation-time", time))
	{
		if (time >= 0)
			container->setAnimationTime(static_cast<uint32_t>(time));
		else
			logUIDescription("animation-time %d is negative, left out", time);
	}

	const std::string* names = attributes.getAttributeValue("template-names");
	const std::string* switchControl = attributes.getAttributeValue("template-switch-control");
	// With neither template attribute, the container's controller is left as it is.
	if (!names && !switchControl)
		return true;
	auto* previous = dynamic_cast<UIDescriptionViewSwitchController*>(container->getController());
	// For example, suppose a previous controller has the names a and b and the tag 5, and only
	// template-switch-control is given. The names stay a and b, and the tag is looked up anew.
	UIAttributes::StringArray templateNames = previous ? previous->getTemplateNames() : UIAttributes::StringArray{};
	if (names)
		attributes.getStringArrayAttribute("template-names", templateNames);
	int32_t tag = previous ? previous->getSwitchControlTag() : -1;
	// Without a description, the tag falls back to -1.
	if (switchControl)
		tag = description ? description->getTagForName(switchControl->c_str()) : -1;

	const auto* uiDescription = dynamic_cast<const UIDescription*>(description);
	if (!uiDescription)
	{
		logUIDescription("a UIViewSwitchContainer needs an editor description to build its templates");
		return true;
	}
	// The new controller replaces any earlier one on the container.
	container->setController(std::make_unique<UIDescriptionViewSwitchController>(
	    container, std::make_shared<DescriptionTemplates>(uiDescription, description->getController()),
	    std::move(templateNames), tag));
	return true;
}

} // namespace VSTGUI::UIViewCreator
