/*
 * Implements UIDescription over a private Impl: parse reads the file once through the JSON reader,
 * and adopt sorts the result into lookup tables, converting colours and control tags up front and
 * dropping entries that fail. Bitmaps are loaded lazily on the first getBitmap, which also joins
 * their scaled twins. createView swaps the given controller into Impl for the build, and
 * buildTemplate, buildView and buildChildren then recurse over the template nodes, following
 * includes, switching to sub-controllers for subtrees and stopping self-including templates and
 * too deep nesting. The getters the view creators call during the build read the same Impl state,
 * including the current controller.
 */
#include "ui/uidescription/uidescription.h"

#include "ui/lib/cbitmap.h"
#include "ui/lib/ccolor.h"
#include "ui/lib/cfont.h"
#include "ui/lib/cviewcontainer.h"
#include "ui/lib/iviewlistener.h"
#include "ui/lib/resources.h"
#include "ui/uidescription/detail/parsecolor.h"
#include "ui/uidescription/detail/scalefactorname.h"
#include "ui/uidescription/detail/uijsonreader.h"
#include "ui/uidescription/icontroller.h"
#include "ui/uidescription/uidescriptionlog.h"
#include "ui/uidescription/uiviewcreator.h"
#include "ui/uidescription/uiviewfactory.h"

#include <algorithm>
#include <fstream>
#include <unordered_map>
#include <vector>

namespace VSTGUI {
namespace {

using Detail::UIViewNode;

// Deepest nesting of views while building, template includes counted as levels too.
constexpr int kMaxBuildDepth = 128;

// The bitmap of a description entry, made on first use.
struct BitmapEntry
{
	UIAttributes attributes;
	SharedPointer<CBitmap> bitmap;
	// Set before the first load attempt, so a failed load is not retried and later lookups return
	// the cached nullptr without logging again.
	bool made{false};
};

// Gives a view its sub-controller: released (or deleted) when the view is deleted.
class SubControllerOwner : public ViewListenerAdapter
{
public:
	// The listener registered on the view owns the sub-controller and deletes itself together with
	// it when the view goes.
	static void attach(CView* view, IController* controller)
	{
		view->registerViewListener(new SubControllerOwner(controller));
	}
	static void release(IController* controller)
	{
		// Reference-counted controllers are released with forget; any other controller is deleted
		// directly.
		if (auto* reference = dynamic_cast<IReference*>(controller))
			reference->forget();
		else
			delete controller;
	}

	void viewWillDelete(CView* view) override
	{
		// Unregistering before `delete this` leaves the view no pointer to the freed listener.
		view->unregisterViewListener(this);
		release(controller);
		delete this;
	}

private:
	explicit SubControllerOwner(IController* c) : controller(c) {}
	IController* controller;
};

// Joins a relative name to the resource folder, adding '/' only when the folder lacks one: folder
// "res" or "res/" with name "a.json" both give "res/a.json". Empty names, names starting with '/'
// and an unset folder return the name unchanged.
std::string resolvePath(const std::string& name)
{
	const std::string& folder = getResourceFolder();
	if (name.empty() || name.front() == '/' || folder.empty())
		return name;
	return folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

struct UIDescription::Impl
{
	// The factory pointer is never null: without one the default factory is used.
	Impl(const UIDescription& o, const CResourceDescription& f, const IViewFactory* factory)
	: owner(o), file(f), viewFactory(factory ? factory : &getDefaultViewFactory())
	{
	}

	void adopt(Detail::UIDescriptionData&& data);
	CBitmap* makeBitmap(const std::string& name, BitmapEntry& entry);
	CView* buildTemplate(const std::string& name, int depth);
	CView* buildView(const UIViewNode& node, int depth);
	CView* buildChildren(CView* view, const UIViewNode& node, int depth);

	// Passed to factories and controllers as the IUIDescription, and used by makeBitmap to load
	// twins through getBitmap.
	const UIDescription& owner;
	CResourceDescription file;
	const IViewFactory* viewFactory;
	// isParsed marks that an attempt was made and parseResult its outcome, so a failed parse is
	// not tried again.
	bool isParsed{false};
	bool parseResult{false};

	std::unordered_map<std::string, BitmapEntry> bitmaps;
	// Base bitmap name to the names of its scaled twins, in file order.
	std::unordered_map<std::string, std::vector<std::string>> twins;
	std::unordered_map<std::string, CColor> colors;
	std::unordered_map<std::string, int32_t> tags;
	std::unordered_map<std::string, UIAttributes> custom;
	std::unordered_map<std::string, UIViewNode> templates;

	// The controller for the build in progress; buildView swaps in a sub-controller for a subtree
	// and restores it after, and getTagForName and getControlListener consult it.
	IController* controller{nullptr};
	// Templates being built, innermost last: a template met again includes itself.
	std::vector<std::string> templatesInProgress;
};

// Moves the reader's output into the lookup tables. Colour values must be a literal or a library
// colour name and tag values integers; others are logged and dropped, so lookups for them later
// fall through to getColor's fallbacks or give -1.
void UIDescription::Impl::adopt(Detail::UIDescriptionData&& data)
{
	for (auto& [name, attributes] : data.bitmaps)
	{
		std::string base;
		double factor = 1.;
		// A name that splitScaleFactorName recognises as scaled is listed under its base so
		// loading the base can join it; it also stays a bitmap entry of its own.
		if (Detail::splitScaleFactorName(name, base, factor))
			twins[base].push_back(name);
		bitmaps[name].attributes = std::move(attributes);
	}
	for (const auto& [name, value] : data.colors)
	{
		CColor color;
		if (Detail::parseColor(value, color) || lookupLibraryColor(value, color))
			colors.emplace(name, color);
		else
			logUIDescription("colour \"%s\" has the value \"%s\", which is no colour; left out", name.c_str(),
			                 value.c_str());
	}
	for (const auto& [name, value] : data.controlTags)
	{
		int32_t tag = -1;
		if (UIAttributes::stringToInteger(value, tag))
			tags.emplace(name, tag);
		else
			logUIDescription("control tag \"%s\" has the value \"%s\", which is no integer; left out", name.c_str(),
			                 value.c_str());
	}
	for (auto& [name, attributes] : data.custom)
		custom.emplace(name, std::move(attributes));
	for (auto& [name, node] : data.templates)
		templates.emplace(name, std::move(node));
}

// Loads the picture named by "path"; made is set first so failures are cached. For a scaled name
// the platform bitmap takes the factor from the name, or from a positive "scale-factor" attribute
// when one is given. Then every twin listed under this name is loaded through owner.getBitmap and
// added; a twin that addBitmap refuses is logged and stays separate.
CBitmap* UIDescription::Impl::makeBitmap(const std::string& name, BitmapEntry& entry)
{
	entry.made = true;
	const std::string* path = entry.attributes.getAttributeValue("path");
	if (path == nullptr || path->empty())
	{
		logUIDescription("bitmap \"%s\" names no \"path\"", name.c_str());
		return nullptr;
	}
	auto bitmap = makeOwned<CBitmap>(CResourceDescription(*path));
	if (!bitmap->isLoaded())
	{
		logUIDescription("bitmap \"%s\": no picture \"%s\" found", name.c_str(), path->c_str());
		return nullptr;
	}
	std::string base;
	double factor = 1.;
	if (Detail::splitScaleFactorName(name, base, factor))
	{
		double given = 0.;
		// Example: a name scaled by 2 with "scale-factor" "1.5" gets 1.5; a zero, negative or
		// non-numeric value keeps the name's factor.
		if (entry.attributes.getDoubleAttribute("scale-factor", given) && given > 0.)
			factor = given;
		bitmap->getPlatformBitmap()->setScaleFactor(factor);
	}
	// entry.bitmap keeps the bitmap alive while the entry exists; callers get only a raw pointer.
	entry.bitmap = bitmap;

	const auto found = twins.find(name);
	if (found == twins.end())
		return bitmap;
	for (const std::string& twinName : found->second)
	{
		CBitmap* twin = owner.getBitmap(twinName.c_str());
		if (twin && !bitmap->addBitmap(twin->getPlatformBitmap()))
			logUIDescription("bitmap \"%s\" does not fit \"%s\" (another size or scale), not joined", twinName.c_str(),
			                 name.c_str());
	}
	return bitmap;
}

CView* UIDescription::Impl::buildTemplate(const std::string& name, int depth)
{
	const auto found = templates.find(name);
	if (found == templates.end())
	{
		logUIDescription("unknown template \"%s\"", name.c_str());
		return nullptr;
	}
	// templatesInProgress holds the chain of templates being built, so a template reached again
	// through an include inside itself is refused: A including B including A stops at the second
	// A, which is logged and left out while the rest builds.
	if (std::find(templatesInProgress.begin(), templatesInProgress.end(), name) != templatesInProgress.end())
	{
		logUIDescription("template \"%s\" includes itself; the inner copy is left out", name.c_str());
		return nullptr;
	}
	templatesInProgress.push_back(name);
	CView* view = buildView(found->second, depth);
	templatesInProgress.pop_back();
	return view;
}

CView* UIDescription::Impl::buildView(const UIViewNode& node, int depth)
{
	if (depth > kMaxBuildDepth)
	{
		logUIDescription("views nested more than %d deep are left out", kMaxBuildDepth);
		return nullptr;
	}
	const UIAttributes& attributes = node.attributes;
	// A node with a "template" attribute is replaced by that template's tree, and the node's own
	// attributes are applied on top through the factory, so the include's attributes override
	// those of the included root. The include counts as one level of depth.
	if (const std::string* included = attributes.getAttributeValue(UIViewCreator::kAttrTemplate))
	{
		CView* view = buildTemplate(*included, depth + 1);
		if (view)
			viewFactory->applyAttributeValues(view, attributes, &owner);
		return view;
	}

	IController* subController = nullptr;
	IController* const outerController = controller;
	// A sub-controller, when the current controller hands one out, becomes the controller for this
	// view and all its children; without a current controller none is asked for and the name is
	// only logged.
	if (const std::string* name = attributes.getAttributeValue(UIViewCreator::kAttrSubController))
	{
		if (controller)
			subController = controller->createSubController(name->c_str(), &owner);
		if (subController)
			controller = subController;
		else
			logUIDescription("no sub-controller \"%s\"; the view keeps its parent's controller", name->c_str());
	}

	CView* view = viewFactory->createView(attributes, &owner);
	if (view)
	{
		// Children are built before verifyView, so the controller sees the view complete;
		// verifyView may return a different view, which is the one returned and given the
		// sub-controller.
		view = buildChildren(view, node, depth);
		if (controller)
			view = controller->verifyView(view, attributes, &owner);
	}

	// The outer controller is restored so siblings use it again; the sub-controller goes to the
	// final view, or is released at once when no view was made.
	if (subController)
	{
		controller = outerController;
		if (view)
			SubControllerOwner::attach(view, subController);
		else
			SubControllerOwner::release(subController);
	}
	return view;
}

CView* UIDescription::Impl::buildChildren(CView* view, const UIViewNode& node, int depth)
{
	if (node.children.empty())
		return view;
	// Children of a view that is no container are logged and dropped, while the view itself is
	// still returned.
	CViewContainer* container = view->asViewContainer();
	if (container == nullptr)
	{
		const IdStringPtr viewName = viewFactory->getViewName(view);
		logUIDescription("a view of class \"%s\" holds no children; its %zu children are left out",
		                 viewName ? viewName : "?", node.children.size());
		return view;
	}
	for (const UIViewNode& childNode : node.children)
	{
		if (CView* child = buildView(childNode, depth + 1))
		{
			// A child the container refuses is forgotten, dropping the one reference buildView
			// gave it so it is not leaked.
			if (!container->addView(child))
				child->forget();
		}
	}
	return view;
}

UIDescription::UIDescription(const CResourceDescription& file, const IViewFactory* viewFactory)
: impl(std::make_unique<Impl>(*this, file, viewFactory))
{
}

UIDescription::~UIDescription() noexcept = default;

bool UIDescription::parse()
{
	// isParsed is set before any work, so a second call returns the first result, even false,
	// without reading again.
	if (impl->isParsed)
		return impl->parseResult;
	impl->isParsed = true;

	const std::string path = resolvePath(impl->file.getName());
	// Opening with ios::ate puts the position at the end, so tellg gives the file size; the text
	// is then read in one piece after seeking back. A file that cannot be opened gives size -1 and
	// is logged.
	std::ifstream in(path, std::ios::binary | std::ios::ate);
	const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
	std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
	if (size < 0 || !in.seekg(0) || !in.read(text.data(), static_cast<std::streamsize>(text.size())))
	{
		logUIDescription("cannot read the description \"%s\"", path.c_str());
		return false;
	}
	Detail::UIDescriptionData data;
	if (!Detail::readJsonDescription(text, path, data))
		return false;
	impl->adopt(std::move(data));
	impl->parseResult = true;
	return true;
}

bool UIDescription::parsed() const
{
	return impl->isParsed;
}

CView* UIDescription::createView(UTF8StringPtr templateName, IController* controller) const
{
	if (templateName == nullptr)
		return nullptr;
	// The previous controller is put back afterwards, so a createView called during another build,
	// for example from a verifyView, leaves the outer build's controller intact.
	IController* const previous = std::exchange(impl->controller, controller);
	CView* view = impl->buildTemplate(templateName, 0);
	impl->controller = previous;
	return view;
}

const UIAttributes* UIDescription::getViewAttributes(UTF8StringPtr templateName) const
{
	const auto found = templateName ? impl->templates.find(templateName) : impl->templates.end();
	return found == impl->templates.end() ? nullptr : &found->second.attributes;
}

const UIAttributes* UIDescription::getCustomAttributes(UTF8StringPtr name) const
{
	const auto found = name ? impl->custom.find(name) : impl->custom.end();
	return found == impl->custom.end() ? nullptr : &found->second;
}

void UIDescription::setController(IController* controller) const
{
	impl->controller = controller;
}

CBitmap* UIDescription::getBitmap(UTF8StringPtr name) const
{
	const auto found = name ? impl->bitmaps.find(name) : impl->bitmaps.end();
	if (found == impl->bitmaps.end())
	{
		logUIDescription("unknown bitmap \"%s\"", name ? name : "");
		return nullptr;
	}
	BitmapEntry& entry = found->second;
	// Unmade entries are loaded now; made ones return their cached result.
	return entry.made ? entry.bitmap.get() : impl->makeBitmap(found->first, entry);
}

CFontRef UIDescription::getFont(UTF8StringPtr name) const
{
	// Only library fonts are looked up; the description holds no fonts of its own.
	CFontRef font = name ? lookupLibraryFont(name) : nullptr;
	if (font == nullptr)
		logUIDescription("unknown font \"%s\"", name ? name : "");
	return font;
}

bool UIDescription::getColor(UTF8StringPtr name, CColor& color) const
{
	if (name == nullptr)
		return false;
	const auto found = impl->colors.find(name);
	if (found != impl->colors.end())
	{
		color = found->second;
		return true;
	}
	// The description's own colours come first, so a name defined in the file overrides a library
	// colour of that name; then library names, then literals such as "#rrggbb".
	if (lookupLibraryColor(name, color) || Detail::parseColor(name, color))
		return true;
	logUIDescription("unknown colour \"%s\"", name);
	return false;
}

int32_t UIDescription::getTagForName(UTF8StringPtr name) const
{
	if (name == nullptr)
		return -1;
	const auto found = impl->tags.find(name);
	int32_t tag = found == impl->tags.end() ? -1 : found->second;
	// The controller may map the name even when the description has no tag for it, receiving -1;
	// only a final -1 is logged.
	if (impl->controller)
		tag = impl->controller->getTagForName(name, tag);
	if (tag == -1)
		logUIDescription("unknown control tag \"%s\"", name);
	return tag;
}

IControlListener* UIDescription::getControlListener(UTF8StringPtr controlTagName) const
{
	return impl->controller ? impl->controller->getControlListener(controlTagName) : nullptr;
}

IController* UIDescription::getController() const
{
	return impl->controller;
}

const IViewFactory* UIDescription::getViewFactory() const
{
	return impl->viewFactory;
}

} // namespace VSTGUI
