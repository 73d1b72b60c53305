// Descriptions that are broken, cut short or wrong in places: each gives a clear log line,
// and whatever can be built is built; nothing crashes.
#include "tests/ui/uidescription/DescriptionTestSupport.h"
#include "ui/lib/cviewcontainer.h"
#include "ui/uidescription/uidescription.h"

#include <gtest/gtest.h>

namespace {

using namespace VSTGUI;
using uidesctest::descriptionWithTemplate;
using uidesctest::LogCapture;
using uidesctest::ScratchFolder;

// Each row holds a label, the file text, the expected parse() result, the count buildAndCount
// should return, and a fragment the log must contain; a null fragment means the log must stay
// empty.
struct HostileCase
{
	const char* what;
	std::string text;
	bool parses;
	// Views directly under the root of "t" that are still built; -1: no root at all.
	int children;
	const char* logged;
};

// The number of children of template "t", or -1 without a view.
int buildAndCount(UIDescription& description)
{
	// No controller is passed. A null view maps to -1, so a case with no root can be told apart
	// from a root with no children.
	CView* view = description.createView("t", nullptr);
	if (view == nullptr)
		return -1;
	// A root that is not a container counts as zero children. forget releases the view that was
	// built only for counting.
	const int count = view->asViewContainer() ? static_cast<int>(view->asViewContainer()->getNbViews()) : 0;
	view->forget();
	return count;
}

// Opens depth nested CViewContainer entries, each ending in an open "children" object, then
// appends all the closing braces, so the text stays balanced. For example, depth 2 gives two
// openings followed by "}}}}".
std::string nested(int depth)
{
	std::string open, close;
	for (int i = 0; i < depth; ++i)
	{
		open += R"("CViewContainer": {"attributes": {"class": "CViewContainer"}, "children": {)";
		close += "}}";
	}
	return open + close;
}

// A single valid child added beside the broken part, so a count of 1 shows that the sibling is
// still built despite the fault.
const char* const kOneView = R"("CView": {"attributes": {"class": "CView"}})";

std::vector<HostileCase> hostileCases()
{
	const std::string ok = kOneView;
	// The first five rows fail to parse and build nothing. From "templates an array" on, parsing
	// succeeds and the fault is logged while building: -1 means no root, 0 the root alone, and 1
	// the valid sibling kept. The 5000-deep nesting still builds one child and logs the cut-off
	// depth. In the last row, 200000 nested brackets under "gradients" must parse with an empty
	// log.
	return {
	    {"empty file", "", false, -1, "no valid JSON"},
	    {"not JSON", "vstgui", false, -1, "no valid JSON"},
	    {"unclosed object", R"({"vstgui-ui-description": {"templates": {)", false, -1, "no valid JSON"},
	    {"array at the top", "[1, 2]", false, -1, "holds no \"vstgui-ui-description\""},
	    {"description not an object", R"({"vstgui-ui-description": "1"})", false, -1,
	     "holds no \"vstgui-ui-description\""},
	    {"templates an array", R"({"vstgui-ui-description": {"templates": []}})", true, -1,
	     "\"templates\" is not an object"},
	    {"template a string", R"({"vstgui-ui-description": {"templates": {"t": "CView"}}})", true, -1,
	     "template \"t\" is not an object"},
	    {"attributes a number", R"({"vstgui-ui-description": {"templates": {"t": {"attributes": 5}}}})", true, 0,
	     "template \"t\" attributes is not an object"},
	    {"attribute value a number", descriptionWithTemplate(R"("opacity": 1)", ok), true, 1,
	     "\"opacity\" is not a string"},
	    {"children an array", R"({"vstgui-ui-description": {"templates": {"t": {"attributes": {}, "children": [1]}}}})",
	     true, 0, "\"children\" is not an object"},
	    {"child a string", descriptionWithTemplate("", R"("CView": "x", )" + ok), true, 1,
	     "child 0 (CView) is not an object"},
	    {"bitmaps an array", descriptionWithTemplate("", ok, R"("bitmaps": [],)"), true, 1,
	     "\"bitmaps\" is not an object"},
	    {"tag value a number", descriptionWithTemplate("", ok, R"("control-tags": {"AB": 0},)"), true, 1,
	     "control tag \"AB\" is not a string"},
	    {"template listed twice",
	     R"({"vstgui-ui-description": {"templates": {"t": {"attributes": {}}, "t": {"attributes": {}}}}})", true, 0,
	     "template \"t\" is listed twice"},
	    {"unknown class", descriptionWithTemplate("", R"("CWhatever": {"attributes": {"class": "CWhatever"}}, )" + ok),
	     true, 1, "unknown view class \"CWhatever\""},
	    {"unknown class at the root",
	     R"({"vstgui-ui-description": {"templates": {"t": {"attributes": {"class": "CNothing"}}}}})", true, -1,
	     "unknown view class \"CNothing\""},
	    {"children under a plain view",
	     descriptionWithTemplate("", R"("CView": {"attributes": {"class": "CView"}, "children": {)" + ok + "}}"), true,
	     1, "holds no children"},
	    {"size not a point",
	     descriptionWithTemplate("", R"("CView": {"attributes": {"class": "CView", "size": "a, b"}})"), true, 1,
	     "\"size\" has the value \"a, b\""},
	    {"negative size",
	     descriptionWithTemplate("", R"("CView": {"attributes": {"class": "CView", "size": "-5, 10"}})"), true, 1,
	     "is negative"},
	    {"opacity out of range",
	     descriptionWithTemplate("", R"("CView": {"attributes": {"class": "CView", "opacity": "5"}})"), true, 1,
	     "opacity 5 lies outside"},
	    {"flag not a boolean",
	     descriptionWithTemplate("", R"("CView": {"attributes": {"class": "CView", "transparent": "yes"}})"), true, 1,
	     "\"transparent\" has the value \"yes\""},
	    {"unknown colour", descriptionWithTemplate(R"("background-color": "~ PlaidCColor")", ok), true, 1,
	     "unknown colour \"~ PlaidCColor\""},
	    {"unknown draw style", descriptionWithTemplate(R"("background-color-draw-style": "dotted")", ok), true, 1,
	     "unknown background-color-draw-style \"dotted\""},
	    {"unknown bitmap", descriptionWithTemplate(R"("bitmap": "nowhere")", ok), true, 1,
	     "unknown bitmap \"nowhere\""},
	    {"template includes itself",
	     R"({"vstgui-ui-description": {"templates": {"t": {"attributes": {"class": "CViewContainer"},
	         "children": {"CViewContainer": {"attributes": {"template": "t"}}, "CView": {"attributes": {"class": "CView"}}}}}}})",
	     true, 1, "template \"t\" includes itself"},
	    {"templates include each other",
	     R"({"vstgui-ui-description": {"templates": {
	         "t": {"attributes": {}, "children": {"CViewContainer": {"attributes": {"template": "u"}}}},
	         "u": {"attributes": {}, "children": {"CViewContainer": {"attributes": {"template": "t"}}}}}}})",
	     true, 1, "template \"t\" includes itself"},
	    {"root includes itself",
	     R"({"vstgui-ui-description": {"templates": {"t": {"attributes": {"template": "t"}}}}})", true, -1,
	     "template \"t\" includes itself"},
	    {"unknown include",
	     descriptionWithTemplate("", R"("CViewContainer": {"attributes": {"template": "gone"}}, )" + ok), true, 1,
	     "unknown template \"gone\""},
	    {"very deep nesting", descriptionWithTemplate("", nested(5000)), true, 1, "views deep, left out"},
	    {"deep arrays in an unused member",
	     R"({"vstgui-ui-description": {"gradients": )" + std::string(200000, '[') + std::string(200000, ']') +
	         R"(, "templates": {"t": {"attributes": {}}}}})",
	     true, 0, nullptr},
	};
}

TEST(UIDescriptionHostile, EveryCaseIsLoggedAndBuildsWhatItCan)
{
	// One folder serves every case, and each case overwrites "h.uidesc" before a fresh description
	// reads it.
	ScratchFolder folder;
	for (const HostileCase& c : hostileCases())
	{
		SCOPED_TRACE(c.what);
		// A new capture for each case, so the expected fragment is only looked for among that
		// case's own lines.
		LogCapture log;
		auto description = makeOwned<UIDescription>(CResourceDescription(folder.write("h.uidesc", c.text)));
		EXPECT_EQ(description->parse(), c.parses);
		EXPECT_EQ(buildAndCount(*description), c.children);
		// A null fragment asserts a fully silent run rather than skipping the log check.
		if (c.logged)
			EXPECT_TRUE(log.contains(c.logged)) << log.joined();
		else
			EXPECT_TRUE(log.lines().empty()) << log.joined();
	}
}

TEST(UIDescriptionHostile, AMissingFileIsLoggedByName)
{
	LogCapture log;
	// The path does not exist, so parse fails at the reading step.
	auto description = makeOwned<UIDescription>(CResourceDescription("/nonexistent/editor.uidesc"));
	EXPECT_FALSE(description->parse());
	EXPECT_TRUE(log.contains("cannot read the description \"/nonexistent/editor.uidesc\"")) << log.joined();
	// Building from a description that did not parse returns null and logs the template name as
	// unknown.
	EXPECT_EQ(description->createView("view", nullptr), nullptr);
	EXPECT_TRUE(log.contains("unknown template \"view\"")) << log.joined();
}

// The bundle's file cut at many places: never a crash, always a log line.
TEST(UIDescriptionHostile, TheBundleFileCutShortIsRefused)
{
	// Over 1000 bytes makes the step below, size/97, at least 10. Below 97 bytes the step would be
	// zero and the loop would never advance.
	const std::string whole = uidesctest::readFile(uidesctest::bundleDescriptionPath());
	ASSERT_GT(whole.size(), 1000u);
	ScratchFolder folder;
	// Cuts start at one byte and stay short of the whole file. For example, a 9700-byte file is
	// cut at 1, 101, 201 and so on.
	for (size_t cut = 1; cut < whole.size(); cut += whole.size() / 97)
	{
		SCOPED_TRACE(cut);
		LogCapture log;
		auto description =
		    makeOwned<UIDescription>(CResourceDescription(folder.write("cut.uidesc", whole.substr(0, cut))));
		// Every prefix must be refused as invalid JSON, and no view may be built from it.
		EXPECT_FALSE(description->parse());
		EXPECT_TRUE(log.contains("no valid JSON")) << log.joined();
		EXPECT_EQ(description->createView("view", nullptr), nullptr);
	}
}

} // namespace
