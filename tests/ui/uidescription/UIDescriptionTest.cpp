// The description reader: the bundle's editor.uidesc built into views, resources by name
// (bitmaps joined with their "#2x" twins, colours, fonts, tags), template includes and the
// controller's hooks.
#include "tests/ui/uidescription/DescriptionTestSupport.h"
#include "ui/lib/cbitmap.h"
#include "ui/lib/cfont.h"
#include "ui/lib/cviewcontainer.h"
#include "ui/lib/resources.h"
#include "ui/uidescription/icontroller.h"
#include "ui/uidescription/uidescription.h"
#include "ui/uidescription/uiviewfactory.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <vector>

namespace {

using namespace VSTGUI;
using uidesctest::descriptionWithTemplate;
using uidesctest::LogCapture;
using uidesctest::ScratchFolder;

// Deleter for ViewPtr. Views are released with forget instead of delete, and a null pointer is
// ignored.
struct Released
{
	void operator()(CView* view) const
	{
		if (view)
			view->forget();
	}
};
using ViewPtr = std::unique_ptr<CView, Released>;

// Parses the file at path and checks the result against expectParsed, but returns the description
// either way so a failed parse can still be probed.
SharedPointer<UIDescription> parsedFile(const std::string& path, bool expectParsed = true)
{
	auto description = makeOwned<UIDescription>(CResourceDescription(path));
	EXPECT_EQ(description->parse(), expectParsed) << path;
	return description;
}

// Lists the direct children in container order; a null view or a non-container gives an empty
// list.
std::vector<CView*> childrenOf(CView* view)
{
	std::vector<CView*> children;
	if (auto* container = view ? view->asViewContainer() : nullptr)
		for (const auto& child : container->getChildren())
			children.push_back(child.get());
	return children;
}

//--- the bundle's description -----------------------------------------------------------

class BundleDescription : public ::testing::Test
{
protected:
	// Each test gets a freshly parsed description of the bundle's file, and parsedFile reports any
	// parse failure.
	void SetUp() override { description = parsedFile(uidesctest::bundleDescriptionPath()); }
	SharedPointer<UIDescription> description;
};

TEST_F(BundleDescription, ParsesWithoutComplaint)
{
	LogCapture log;
	// A second instance is parsed inside the capture, because the fixture's parse ran in SetUp
	// before this LogCapture existed.
	auto fresh = makeOwned<UIDescription>(CResourceDescription(uidesctest::bundleDescriptionPath()));
	EXPECT_TRUE(fresh->parse());
	EXPECT_TRUE(fresh->parsed());
	EXPECT_TRUE(log.lines().empty()) << log.joined();
}

TEST_F(BundleDescription, TheWindowTemplateKeepsOneSize)
{
	const UIAttributes* window = description->getViewAttributes("view");
	ASSERT_NE(window, nullptr);
	CPoint minSize, maxSize;
	EXPECT_TRUE(window->getPointAttribute("minSize", minSize));
	EXPECT_TRUE(window->getPointAttribute("maxSize", maxSize));
	EXPECT_EQ(minSize, CPoint(564, 475));
	EXPECT_EQ(maxSize, CPoint(564, 475));
	// An unknown template name gives null, while a custom-attribute set that exists but is empty,
	// like "FocusDrawing", gives a non-null empty set.
	EXPECT_EQ(description->getViewAttributes("nothing"), nullptr);
	ASSERT_NE(description->getCustomAttributes("VST3Editor"), nullptr);
	EXPECT_TRUE(description->getCustomAttributes("VST3Editor")->hasAttribute("Path"));
	ASSERT_NE(description->getCustomAttributes("FocusDrawing"), nullptr);
	EXPECT_TRUE(description->getCustomAttributes("FocusDrawing")->empty());
}

TEST_F(BundleDescription, EveryTemplateBuildsAContainerRootOfItsSize)
{
	// Expected root properties per template. Only "freeze_mode" and "dummy" refuse the mouse, and
	// only "dummy" is transparent and zero-sized.
	struct Root
	{
		const char* name;
		CRect size;
		bool mouseEnabled;
		bool transparent;
	};
	const Root roots[] = {
	    {"view", CRect(0, 0, 564, 475), true, false},        {"copyToB", CRect(0, 0, 20, 20), true, false},
	    {"copyToA", CRect(0, 0, 20, 20), true, false},       {"flutter_tempo", CRect(0, 0, 215, 30), true, false},
	    {"flutter_time", CRect(0, 0, 215, 30), true, false}, {"freeze_mode", CRect(0, 0, 130, 40), false, false},
	    {"dummy", CRect(0, 0, 0, 0), false, true},           {"pre_tempo", CRect(0, 0, 80, 32), true, false},
	    {"pre_time", CRect(0, 0, 80, 32), true, false},
	};
	for (const Root& root : roots)
	{
		SCOPED_TRACE(root.name);
		LogCapture log;
		ViewPtr view(description->createView(root.name, nullptr));
		ASSERT_TRUE(view);
		CViewContainer* container = view->asViewContainer();
		ASSERT_NE(container, nullptr);
		// The factory maps the built view back to its registered class name, which checks the
		// class and not just the container cast.
		EXPECT_STREQ(description->getViewFactory()->getViewName(view.get()), "CViewContainer");
		EXPECT_EQ(view->getViewSize(), root.size);
		EXPECT_EQ(view->getMouseEnabled(), root.mouseEnabled);
		EXPECT_EQ(view->getTransparency(), root.transparent);
		// Every root draws filled and stroked, but only the window template "view" paints black;
		// the others are transparent.
		EXPECT_EQ(container->getBackgroundColorDrawStyle(), kDrawFilledAndStroked);
		EXPECT_EQ(container->getBackgroundColor(),
		          std::string(root.name) == "view" ? kBlackCColor : kTransparentCColor);
	}
}

// Children of a template as the file lists them: class, origin and size.
struct ListedChild
{
	std::string viewClass;
	CPoint origin;
	CPoint size;
};

// Reads the template's children straight from the JSON with rapidjson, apart from the reader under
// test, to get each child's expected class, origin and size in file order.
std::vector<ListedChild> listedChildren(const std::string& templateName)
{
	rapidjson::Document document;
	const std::string text = uidesctest::readFile(uidesctest::bundleDescriptionPath());
	document.Parse(text.c_str());
	std::vector<ListedChild> children;
	// "children" is an object keyed by class name, so keys repeat. rapidjson's member iteration
	// keeps every repeated member in order.
	const auto& list = document["vstgui-ui-description"]["templates"][templateName.c_str()]["children"];
	for (const auto& child : list.GetObject())
	{
		const auto& attributes = child.value["attributes"];
		ListedChild listed{attributes["class"].GetString(), {}, {}};
		// stringToPoint turns "x, y" text into a point; origin and size are later joined into the
		// expected frame.
		UIAttributes::stringToPoint(attributes["origin"].GetString(), listed.origin);
		UIAttributes::stringToPoint(attributes["size"].GetString(), listed.size);
		children.push_back(listed);
	}
	return children;
}

// Classes without a creator are left out with a log line each; the views of known classes
// are all there, in the file's order, where the file places them.
TEST_F(BundleDescription, KnownClassesAreBuiltInOrderAndUnknownOnesLogged)
{
	for (const char* name :
	     {"view", "copyToA", "copyToB", "flutter_tempo", "flutter_time", "freeze_mode", "pre_tempo", "pre_time"})
	{
		SCOPED_TRACE(name);
		LogCapture log;
		ViewPtr view(description->createView(name, nullptr));
		ASSERT_TRUE(view);
		const auto built = childrenOf(view.get());
		// next walks the built children in step with the listed ones and advances only for known
		// classes. For example, listed CView, CUnknown, CView must match built[0] and built[1].
		size_t next = 0;
		for (const ListedChild& listed : listedChildren(name))
		{
			// A class with no registered creator must have been logged and must have built
			// nothing.
			if (UIViewFactory::getViewCreator(listed.viewClass.c_str()) == nullptr)
			{
				EXPECT_TRUE(log.contains("unknown view class \"" + listed.viewClass + "\"")) << log.joined();
				continue;
			}
			ASSERT_LT(next, built.size()) << listed.viewClass;
			CView* child = built[next++];
			EXPECT_STREQ(description->getViewFactory()->getViewName(child), listed.viewClass.c_str());
			// CRect(origin, size) spans from the origin to origin plus size.
			EXPECT_EQ(child->getViewSize(), CRect(listed.origin, listed.size)) << listed.viewClass;
		}
		// No views were built beyond the listed known ones.
		EXPECT_EQ(next, built.size());
	}
}

// View 42 is the "freeze_mode" template placed by the including view's own attributes,
// which take the clicks the template's root refuses.
TEST_F(BundleDescription, TheFreezeBlockIsTheIncludedTemplateWithTheIncludersAttributes)
{
	ViewPtr view(description->createView("view", nullptr));
	ASSERT_TRUE(view);
	CView* freezeBlock = nullptr;
	// The block is found by its frame in the window: 387,381 to 517,421 is 130 by 40, which is the
	// freeze_mode template's size.
	for (CView* child : childrenOf(view.get()))
		if (child->getViewSize() == CRect(387, 381, 517, 421))
			freezeBlock = child;
	ASSERT_NE(freezeBlock, nullptr);
	ASSERT_NE(freezeBlock->asViewContainer(), nullptr);
	// mouse-enabled comes from the including view's attributes, even though the template's own
	// root refuses the mouse, as the standalone build below shows.
	EXPECT_TRUE(freezeBlock->getMouseEnabled());
	EXPECT_FALSE(freezeBlock->getTransparency());

	ViewPtr alone(description->createView("freeze_mode", nullptr));
	EXPECT_FALSE(alone->getMouseEnabled());
	// Equal child counts show that the included block carries the template's content.
	EXPECT_EQ(childrenOf(alone.get()).size(), childrenOf(freezeBlock).size());
}

TEST_F(BundleDescription, TagsColoursAndFontsTheFileUses)
{
	LogCapture log;
	// Tag names from the file's control-tags may contain slashes and a leading tilde.
	const std::pair<const char*, int32_t> tags[] = {{"AB", 0},         {"Dry/Wet", 24}, {"FreezeHi/Lo", 26},
	                                                {"Hi/LoMode", 32}, {"Paste", 45},   {"~InputL", 46},
	                                                {"~OutputR2", 53}};
	for (const auto& [name, value] : tags)
		EXPECT_EQ(description->getTagForName(name), value) << name;

	// Names starting with "~ " are library colours. "#rrggbb" is hex with full alpha, and
	// "#rrggbbaa" carries its own alpha; for example "#d6d6d6" gives 214, 214, 214, 255.
	const std::pair<const char*, CColor> colours[] = {
	    {"~ BlackCColor", CColor(0, 0, 0, 255)},      {"~ WhiteCColor", CColor(255, 255, 255, 255)},
	    {"~ GreyCColor", CColor(127, 127, 127, 255)}, {"~ TransparentCColor", kTransparentCColor},
	    {"#d6d6d6", CColor(214, 214, 214, 255)},      {"#404040", CColor(64, 64, 64, 255)},
	    {"#272727", CColor(39, 39, 39, 255)},         {"#dcdcdcff", CColor(220, 220, 220, 255)},
	};
	for (const auto& [name, expected] : colours)
	{
		// The start colour 1, 2, 3, 4 reveals a lookup that reports success without writing.
		CColor color(1, 2, 3, 4);
		EXPECT_TRUE(description->getColor(name, color)) << name;
		EXPECT_EQ(color, expected) << name;
	}
	EXPECT_EQ(description->getFont("~ NormalFont"), kNormalFont);
	EXPECT_TRUE(log.lines().empty()) << log.joined();
}

//--- resources of a description --------------------------------------------------------

// A PNG of that pixel size in the folder.
void writePicture(const ScratchFolder& folder, const std::string& name, int width, int height)
{
	// The new surface is blank; only its pixel size matters to the bitmap tests.
	cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
	cairo_surface_write_to_png(surface, (folder.path() / name).c_str());
	cairo_surface_destroy(surface);
}

class DescriptionResources : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The global resource folder is swapped for the scratch folder so relative names such as
		// "a.png" and "d.uidesc" resolve there. TearDown puts the previous folder back for other
		// tests.
		previousFolder = getResourceFolder();
		setResourceFolder(folder.path().string());
		// "a_2x.png" is exactly twice "a.png" each way. "b_2x.png" is three times b's width but
		// twice its height, so it cannot be b's double-resolution twin.
		writePicture(folder, "a.png", 10, 6);
		writePicture(folder, "a_2x.png", 20, 12);
		writePicture(folder, "b.png", 10, 6);
		writePicture(folder, "b_2x.png", 30, 12);
	}
	void TearDown() override { setResourceFolder(previousFolder); }

	SharedPointer<UIDescription> describe(const std::string& extraMembers, const std::string& children = "")
	{
		// Relative to the resource folder, as the editor names "editor.uidesc".
		folder.write("d.uidesc", descriptionWithTemplate("", children, extraMembers));
		// The file is opened by relative name, so the reader must resolve it through the resource
		// folder.
		return parsedFile("d.uidesc");
	}

	ScratchFolder folder;
	std::string previousFolder;
};

// Four usable entries, plus "lost" pointing at a file never written and "nameless" with no path.
// The "#2x" suffix pairs an entry with its base name, and "scale-factor" 2 marks double
// resolution.
const char* const kBitmaps = R"("bitmaps": {
	"a": {"path": "a.png"}, "a#2x": {"path": "a_2x.png", "scale-factor": "2"},
	"b": {"path": "b.png"}, "b#2x": {"path": "b_2x.png", "scale-factor": "2"},
	"lost": {"path": "lost.png"}, "nameless": {}},)";

TEST_F(DescriptionResources, ABitmapCarriesItsTwinAsTheDoubleResolution)
{
	LogCapture log;
	auto description = describe(kBitmaps);
	CBitmap* bitmap = description->getBitmap("a");
	ASSERT_NE(bitmap, nullptr);
	// Two representations: the base and its twin. The size stays in view units, 10 by 6, and scale
	// 2 picks the 20 by 12 platform bitmap.
	EXPECT_EQ(bitmap->getNumRepresentations(), 2u);
	EXPECT_EQ(bitmap->getSize(), CPoint(10, 6));
	EXPECT_EQ(bitmap->getBestPlatformBitmapForScaleFactor(2.)->getSize(), CPoint(20, 12));
	EXPECT_EQ(bitmap->getBestPlatformBitmapForScaleFactor(1.)->getSize(), CPoint(10, 6));
	// Repeated lookups return the same object, so each name yields one bitmap.
	EXPECT_EQ(description->getBitmap("a"), bitmap) << "one bitmap per name";
	// The twin on its own is the same picture in view units.
	ASSERT_NE(description->getBitmap("a#2x"), nullptr);
	// Alone, the 20 by 12 twin with scale factor 2 reports 20/2 by 12/2, which is 10 by 6.
	EXPECT_EQ(description->getBitmap("a#2x")->getSize(), CPoint(10, 6));
	EXPECT_TRUE(log.lines().empty()) << log.joined();
}

TEST_F(DescriptionResources, BitmapsThatCannotBeMadeAreLoggedAndLeftOut)
{
	LogCapture log;
	auto description = describe(kBitmaps);
	CBitmap* misfit = description->getBitmap("b");
	ASSERT_NE(misfit, nullptr);
	// b keeps only its own representation, since its twin's 30 by 12 halves to 15 by 6, not 10 by
	// 6.
	EXPECT_EQ(misfit->getNumRepresentations(), 1u);
	EXPECT_TRUE(log.contains("\"b#2x\" does not fit \"b\"")) << log.joined();

	// Each failure returns null with its own log line: a missing file, a missing path, or an
	// unknown name.
	EXPECT_EQ(description->getBitmap("lost"), nullptr);
	EXPECT_TRUE(log.contains("no picture \"lost.png\"")) << log.joined();
	EXPECT_EQ(description->getBitmap("nameless"), nullptr);
	EXPECT_TRUE(log.contains("\"nameless\" names no \"path\"")) << log.joined();
	EXPECT_EQ(description->getBitmap("zzz"), nullptr);
	EXPECT_TRUE(log.contains("unknown bitmap \"zzz\"")) << log.joined();
}

TEST_F(DescriptionResources, ViewsTakeTheirBitmapsAndSkipUnknownOnes)
{
	LogCapture log;
	auto description = describe(kBitmaps, R"("CView": {"attributes": {"class": "CView", "bitmap": "a"}},
		"CView": {"attributes": {"class": "CView", "bitmap": "nosuch", "origin": "3, 4"}})");
	ViewPtr view(description->createView("t", nullptr));
	const auto children = childrenOf(view.get());
	ASSERT_EQ(children.size(), 2u);
	// A known bitmap name gives the view the description's shared bitmap object. An unknown name
	// leaves no background, but the view is still built at its origin.
	EXPECT_EQ(children[0]->getBackground(), description->getBitmap("a"));
	EXPECT_EQ(children[1]->getBackground(), nullptr);
	EXPECT_EQ(children[1]->getViewSize().getTopLeft(), CPoint(3, 4));
	EXPECT_TRUE(log.contains("unknown bitmap \"nosuch\"")) << log.joined();
}

TEST_F(DescriptionResources, ColoursByNameLibraryNameOrValue)
{
	LogCapture log;
	// "#12" has too few digits, so "broken" is logged at parse time and later not found.
	auto description = describe(R"("colors": {"mine": "#10203040", "library": "~ RedCColor", "broken": "#12"},)");
	EXPECT_TRUE(log.contains("\"broken\" has the value \"#12\"")) << log.joined();

	struct Case
	{
		const char* name;
		bool found;
		CColor color;
	};
	// A name may be one defined under colors, a library name or literal hex, and hex digits may be
	// mixed case; for example "#10203040" gives 16, 32, 48, 64. Five hex digits, a non-hex digit,
	// an unknown library name and an empty name are all refused.
	const Case cases[] = {
	    {"mine", true, CColor(16, 32, 48, 64)},
	    {"library", true, CColor(255, 0, 0, 255)},
	    {"#0a0B0c", true, CColor(10, 11, 12, 255)},
	    {"#0a0b0c80", true, CColor(10, 11, 12, 128)},
	    {"~ CyanCColor", true, kCyanCColor},
	    {"broken", false, {}},
	    {"#0a0b0", false, {}},
	    {"#0a0b0g", false, {}},
	    {"~ NoSuchCColor", false, {}},
	    {"", false, {}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		CColor color(1, 2, 3, 4);
		EXPECT_EQ(description->getColor(c.name, color), c.found);
		// A refused lookup must leave the start colour untouched.
		EXPECT_EQ(color, c.found ? c.color : CColor(1, 2, 3, 4));
	}
	EXPECT_TRUE(log.contains("unknown colour \"~ NoSuchCColor\"")) << log.joined();
}

TEST_F(DescriptionResources, FontsAreTheLibraryFonts)
{
	LogCapture log;
	auto description = describe("");
	EXPECT_EQ(description->getFont("~ NormalFont"), kNormalFont);
	EXPECT_EQ(description->getFont("~ SystemFont"), kSystemFont);
	// Only library font names resolve. Any other name gives null and a log line.
	EXPECT_EQ(description->getFont("Comic Sans"), nullptr);
	EXPECT_TRUE(log.contains("unknown font \"Comic Sans\"")) << log.joined();
}

//--- controllers and includes ------------------------------------------------------------

// Records which controller checked which view (by the view's left edge).
class RecordingController : public IController
{
public:
	// verified is held by reference and handed to every sub-controller made here, so all checks
	// land in one list. liveCount, when given, is raised in the constructor and lowered in the
	// destructor.
	RecordingController(std::string controllerName, std::vector<std::string>& verified, int* liveCount = nullptr)
	: name(std::move(controllerName)), record(verified), alive(liveCount)
	{
		if (alive)
			++*alive;
	}
	~RecordingController() override
	{
		if (alive)
			--*alive;
	}

	CView* verifyView(CView* view, const UIAttributes&, const IUIDescription*) override
	{
		// Records "name@left"; for example "sub@2" is the view at origin 2, 0 checked by the
		// sub-controller.
		record.push_back(name + "@" + std::to_string(static_cast<int>(view->getViewSize().left)));
		// When replaceAt matches, the built view is released and a 1 by 1 view at 99, 99 is
		// returned instead, so the description must use the returned pointer.
		if (replaceAt >= 0 && view->getViewSize().left == replaceAt)
		{
			view->forget();
			return new CView(CRect(99, 99, 100, 100));
		}
		return view;
	}
	// Only "Sub" yields a controller, sharing the same record and count; any other name gives
	// null.
	IController* createSubController(UTF8StringPtr subName, const IUIDescription*) override
	{
		if (std::string(subName) != "Sub")
			return nullptr;
		return new RecordingController("sub", record, alive);
	}
	int32_t getTagForName(UTF8StringPtr tagName, int32_t registeredTag) const override
	{
		// Overrides only "fromController" and passes the registered tag through for every other
		// name.
		return std::string(tagName) == "fromController" ? 77 : registeredTag;
	}

	// Left edge at which verifyView swaps the view; -1 disables swapping.
	int replaceAt{-1};

private:
	std::string name;
	std::vector<std::string>& record;
	int* alive;
};

// A container at x 1 with sub-controller "Sub" holding a view at x 2, a plain view at x 3, and a
// view at x 4 asking for an unknown sub-controller.
const char* const kSubControlled = R"(
	"CViewContainer": {"attributes": {"class": "CViewContainer", "origin": "1, 0", "sub-controller": "Sub"},
		"children": {"CView": {"attributes": {"class": "CView", "origin": "2, 0"}}}},
	"CView": {"attributes": {"class": "CView", "origin": "3, 0"}},
	"CView": {"attributes": {"class": "CView", "origin": "4, 0", "sub-controller": "Unknown"}})";

TEST_F(DescriptionResources, ASubControllerChecksItsViewAndItsChildrenAndDiesWithTheView)
{
	LogCapture log;
	auto description = describe("", kSubControlled);
	std::vector<std::string> record;
	int alive = 0;
	RecordingController controller("main", record, &alive);
	ViewPtr view(description->createView("t", &controller));
	ASSERT_TRUE(view);
	// Children are checked before their parent, each by the controller in charge. The
	// sub-controller checks 2 and then its own container at 1, and main checks 3, 4 and finally
	// the root at 0. The unknown sub-controller leaves the view at 4 with main.
	EXPECT_EQ(record, (std::vector<std::string>{"sub@2", "sub@1", "main@3", "main@4", "main@0"}));
	// Two are alive, main and the sub-controller: the sub-controller is kept with its container
	// after building.
	EXPECT_EQ(alive, 2) << "the sub-controller lives with its view";
	EXPECT_TRUE(log.contains("no sub-controller \"Unknown\"")) << log.joined();
	// The controller passed to createView applies only while building.
	EXPECT_EQ(description->getController(), nullptr) << "createView restores the controller";

	view.reset();
	// Releasing the view tree deletes the sub-controller, leaving only main.
	EXPECT_EQ(alive, 1) << "the sub-controller is deleted with its view";
}

TEST_F(DescriptionResources, TheControllerMayReplaceAView)
{
	auto description = describe("", kSubControlled);
	std::vector<std::string> record;
	RecordingController controller("main", record);
	// The view at x 3 is the root's second child, so its replacement appears at index 1 and the
	// count stays 3.
	controller.replaceAt = 3;
	ViewPtr view(description->createView("t", &controller));
	const auto children = childrenOf(view.get());
	ASSERT_EQ(children.size(), 3u);
	EXPECT_EQ(children[1]->getViewSize(), CRect(99, 99, 100, 100));
}

TEST_F(DescriptionResources, TagsComeFromControlTagsAndTheController)
{
	LogCapture log;
	auto description = describe(R"("control-tags": {"Gain": "13", "Bad": "x1"},)");
	// A non-numeric tag value is logged while parsing. A name that is not defined gives -1 along
	// with its own log line.
	EXPECT_TRUE(log.contains("\"Bad\" has the value \"x1\"")) << log.joined();
	EXPECT_EQ(description->getTagForName("Gain"), 13);
	EXPECT_EQ(description->getTagForName("Nope"), -1);
	EXPECT_TRUE(log.contains("unknown control tag \"Nope\"")) << log.joined();

	std::vector<std::string> record;
	RecordingController controller("main", record);
	// With a controller set, each tag lookup also passes through the controller's override, so
	// "fromController" gets 77 while "Gain" keeps 13.
	description->setController(&controller);
	EXPECT_EQ(description->getTagForName("fromController"), 77);
	EXPECT_EQ(description->getTagForName("Gain"), 13);
	// The control listener is whatever controller is set; after clearing it, the result is null.
	EXPECT_EQ(description->getControlListener("Gain"), &controller);
	description->setController(nullptr);
	EXPECT_EQ(description->getControlListener("Gain"), nullptr);
}

TEST_F(DescriptionResources, AnIncludeAppliesTheIncludersAttributesOverTheTemplatesRoot)
{
	// The includer sets origin 50, 40 and mouse-enabled true. The template's root sets size 30 by
	// 20, mouse-enabled false and opacity 0.5.
	folder.write("i.uidesc", R"({"vstgui-ui-description": {"templates": {
		"outer": {"attributes": {"class": "CViewContainer", "size": "200, 100"},
			"children": {"CViewContainer": {"attributes": {"template": "inner", "origin": "50, 40", "mouse-enabled": "true"}}}},
		"inner": {"attributes": {"class": "CViewContainer", "size": "30, 20", "mouse-enabled": "false", "opacity": "0.5"},
			"children": {"CView": {"attributes": {"class": "CView", "origin": "1, 1", "size": "5, 5"}}}}}}})");
	auto description = parsedFile("i.uidesc");
	ViewPtr view(description->createView("outer", nullptr));
	const auto children = childrenOf(view.get());
	ASSERT_EQ(children.size(), 1u);
	CView* included = children[0];
	// Origin comes from the includer and size from the template, so 50 + 30 by 40 + 20 gives 50,
	// 40 to 80, 60. The includer's mouse-enabled wins, and opacity, which the includer leaves
	// unset, keeps the template's 0.5.
	EXPECT_EQ(included->getViewSize(), CRect(50, 40, 80, 60));
	EXPECT_TRUE(included->getMouseEnabled());
	EXPECT_FLOAT_EQ(included->getAlphaValue(), 0.5f);
	ASSERT_EQ(childrenOf(included).size(), 1u);
	// The template's child keeps its frame relative to the included container: 1, 1 plus 5 by 5 is
	// 1, 1 to 6, 6.
	EXPECT_EQ(childrenOf(included)[0]->getViewSize(), CRect(1, 1, 6, 6));
}

TEST(UIDescription, ViewAttributesReachTheView)
{
	ScratchFolder folder;
	const auto path = folder.write(
	    "v.uidesc",
	    descriptionWithTemplate(
	        R"("background-color": "#10203040", "background-color-draw-style": "stroked")",
	        R"("CView": {"attributes": {"class": "CView", "origin": "7, 8", "size": "22, 22", "transparent": "true",
		"mouse-enabled": "false", "wants-focus": "true", "opacity": "0.25", "tooltip": "Line one\nline two"}})"));
	auto description = parsedFile(path);
	ViewPtr view(description->createView("t", nullptr));
	ASSERT_TRUE(view);
	EXPECT_EQ(view->asViewContainer()->getBackgroundColor(), CColor(16, 32, 48, 64));
	EXPECT_EQ(view->asViewContainer()->getBackgroundColorDrawStyle(), kDrawStroked);
	const auto children = childrenOf(view.get());
	ASSERT_EQ(children.size(), 1u);
	CView* child = children[0];
	// Origin 7, 8 and size 22 by 22 give 7, 8 to 29, 30, and the mouseable area matches the frame.
	EXPECT_EQ(child->getViewSize(), CRect(7, 8, 29, 30));
	EXPECT_EQ(child->getMouseableArea(), CRect(7, 8, 29, 30));
	EXPECT_TRUE(child->getTransparency());
	EXPECT_FALSE(child->getMouseEnabled());
	EXPECT_TRUE(child->wantsFocus());
	EXPECT_FLOAT_EQ(child->getAlphaValue(), 0.25f);
	// The JSON escape \n reaches the tooltip as a real line break.
	EXPECT_EQ(child->getTooltipText(), "Line one\nline two");
}

} // namespace
