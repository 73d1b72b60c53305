/*
 * Maps view class names to creators in one process-wide registry and builds views through them.
 * createView picks a creator by the "class" attribute, lets it make the view, stamps the
 * registered name on the view as a view attribute, then runs apply up the base-class chain.
 * applyAttributeValues reads that stamp back to find the same creator again, and getViewName turns
 * it into the registry key's own characters. Registration and removal act on the same registry,
 * which holds the built-in creators from its first use.
 */
#include "ui/uidescription/uiviewfactory.h"

#include "ui/lib/cview.h"
#include "ui/uidescription/uiattributes.h"
#include "ui/uidescription/uidescriptionlog.h"
#include "ui/uidescription/uiviewcreator.h"
#include "ui/uidescription/viewcreator/builtinviewcreators.h"

#include <string>
#include <unordered_map>

namespace VSTGUI {
namespace {

using CreatorRegistry = std::unordered_map<std::string, const IViewCreator*>;

bool addCreator(CreatorRegistry& registry, const IViewCreator& creator)
{
	const IdStringPtr name = creator.getViewName();
	if (name == nullptr)
	{
		logUIDescription("a view creator without a view name is not registered");
		return false;
	}
	// std::unordered_map::emplace leaves an existing entry untouched, so for a duplicate name the
	// earlier creator keeps its place.
	if (!registry.emplace(name, &creator).second)
	{
		logUIDescription("a view creator for \"%s\" is already registered; the first one holds", name);
		return false;
	}
	return true;
}

// Built on first use: a creator registering from another file's static initialiser finds it
// ready, whichever file's initialisers run first.
CreatorRegistry& creatorRegistry()
{
	static CreatorRegistry registry = [] {
		CreatorRegistry builtIn;
		for (const IViewCreator* creator : UIViewCreator::builtInViewCreators())
			addCreator(builtIn, *creator);
		return builtIn;
	}();
	return registry;
}

const IViewCreator* findCreator(IdStringPtr name)
{
	// A null name finds nothing instead of building a std::string from a null pointer.
	if (name == nullptr)
		return nullptr;
	const auto& registry = creatorRegistry();
	const auto found = registry.find(name);
	return found == registry.end() ? nullptr : found->second;
}

// Which class a view was made as: the registered name's characters, kept on the view.
constexpr CViewAttributeID kViewNameAttribute = makeViewAttributeID('c', 'v', 'c', 'r');

// The creator's apply, then its bases' up the chain.
bool applyThroughChain(const IViewCreator* creator, CView* view, const UIAttributes& attributes,
                       const IUIDescription* description)
{
	// The chain's result is the last apply's: true when every apply succeeded up to a class with
	// no base or an unknown base, false on a refusal or a circle.
	bool result = false;
	for (int step = 0; creator; ++step)
	{
		// A chain longer than the registry has creators goes round in a circle.
		if (step > static_cast<int>(creatorRegistry().size()))
		{
			logUIDescription("the base classes of \"%s\" form a circle", creator->getViewName());
			return false;
		}
		result = creator->apply(view, attributes, description);
		if (!result)
		{
			logUIDescription("the creator of \"%s\" refused a view; its base classes' attributes "
			                 "are not applied",
			                 creator->getViewName());
			break;
		}
		const IdStringPtr baseName = creator->getBaseViewName();
		if (baseName == nullptr)
			break;
		const IViewCreator* base = findCreator(baseName);
		if (base == nullptr)
			logUIDescription("view class \"%s\" names the unknown base class \"%s\"", creator->getViewName(), baseName);
		creator = base;
	}
	return result;
}

} // namespace

CView* UIViewFactory::createView(const UIAttributes& attributes, const IUIDescription* description) const
{
	const std::string* className = attributes.getAttributeValue(UIViewCreator::kAttrClass);
	const std::string viewName = className ? *className : UIViewCreator::kCViewContainer;
	const IViewCreator* creator = findCreator(viewName.c_str());
	if (creator == nullptr)
	{
		logUIDescription("unknown view class \"%s\": the view and its children are left out", viewName.c_str());
		return nullptr;
	}
	CView* view = creator->create(attributes, description);
	if (view == nullptr)
	{
		logUIDescription("the creator of \"%s\" made no view", viewName.c_str());
		return nullptr;
	}
	// The registered name, with its terminator (size + 1), is stored so getViewName can read it
	// back as a C string.
	const std::string registeredName = creator->getViewName();
	view->setAttribute(kViewNameAttribute, static_cast<uint32_t>(registeredName.size() + 1), registeredName.c_str());
	// The chain's result is not checked: a view is returned even when an apply refused it.
	applyThroughChain(creator, view, attributes, description);
	return view;
}

bool UIViewFactory::applyAttributeValues(CView* view, const UIAttributes& attributes,
                                         const IUIDescription* description) const
{
	if (view == nullptr)
		return false;
	// Only views stamped by createView carry a name; any other view finds no creator here.
	const IdStringPtr name = getViewName(view);
	const IViewCreator* creator = findCreator(name);
	if (creator == nullptr)
	{
		logUIDescription("attributes for a view of no known class are not applied");
		return false;
	}
	return applyThroughChain(creator, view, attributes, description);
}

IdStringPtr UIViewFactory::getViewName(CView* view) const
{
	if (view == nullptr)
		return nullptr;
	uint32_t size = 0;
	// A size of 0 is refused so that size - 1 below cannot wrap round.
	if (!view->getAttributeSize(kViewNameAttribute, size) || size == 0)
		return nullptr;
	std::string name(size, '\0');
	if (!view->getAttribute(kViewNameAttribute, size, name.data(), size))
		return nullptr;
	// Drops the stored terminator: "CAnimKnob" is stored as 10 bytes and resized to 9 characters.
	name.resize(size - 1);
	// The registry's own copy of the name lives as long as the registration.
	const auto& registry = creatorRegistry();
	const auto found = registry.find(name);
	// The local string dies on return, so the pointer handed out is the registry key's; a name no
	// longer registered gives nullptr.
	return found == registry.end() ? nullptr : found->first.c_str();
}

void UIViewFactory::registerViewCreator(const IViewCreator& viewCreator)
{
	addCreator(creatorRegistry(), viewCreator);
}

void UIViewFactory::unregisterViewCreator(const IViewCreator& viewCreator)
{
	const IdStringPtr name = viewCreator.getViewName();
	if (name == nullptr)
		return;
	auto& registry = creatorRegistry();
	const auto found = registry.find(name);
	// Erases only when this very object is registered, so unregistering a refused duplicate leaves
	// the first registration in place.
	if (found != registry.end() && found->second == &viewCreator)
		registry.erase(found);
}

const IViewCreator* UIViewFactory::getViewCreator(IdStringPtr viewName)
{
	return findCreator(viewName);
}

const UIViewFactory& getDefaultViewFactory()
{
	// One instance, built on the first call and shared by every caller.
	static const UIViewFactory factory;
	return factory;
}

} // namespace VSTGUI
