// The bundle's editor description, read with RapidJSON's DOM exactly as the file is laid out:
// the root's members, the 48 control tags, the 72 bitmaps, the nine templates and every view's
// class, place, size, tag and bitmap. Repeated member names inside "children" are kept and in
// order, so these tests also catch a reader that merges them.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using rapidjson::Value;

// Reads the whole file in binary mode. A missing file yields an empty string, which SetUp then
// reports in every test.
std::string readBundleDescription()
{
	std::ifstream in(std::string(HALLMERE_BUNDLE_PATH) + "/Contents/Resources/editor.uidesc", std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

// Parses the file once per suite into heap objects shared by all tests. Each test's SetUp checks
// the parse result, so a missing or broken file fails every test with the reason instead of
// failing on a bad lookup.
class EditorDescriptionFile : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		// The raw text is kept next to the document because IsPlainAsciiWithTabsAndLineFeeds scans
		// its bytes rather than the parsed tree.
		text = new std::string(readBundleDescription());
		document = new rapidjson::Document();
		// Parsing with an explicit length covers the whole string. Errors are recorded in the
		// document, not thrown, and SetUp reads them back.
		document->Parse(text->c_str(), text->size());
	}
	static void TearDownTestSuite()
	{
		delete document;
		delete text;
	}
	void SetUp() override
	{
		// An ASSERT inside SetUp stops the test body from running, so no test reaches the tree
		// when the file is missing, unparseable or lacks the root member.
		ASSERT_FALSE(text->empty()) << "no editor.uidesc in the bundle's Resources folder";
		ASSERT_FALSE(document->HasParseError())
		    << rapidjson::GetParseError_En(document->GetParseError()) << " at " << document->GetErrorOffset();
		ASSERT_TRUE(document->IsObject());
		ASSERT_TRUE(document->HasMember("vstgui-ui-description"));
	}

	// Valid only after SetUp has confirmed that the root object and this member exist.
	static const Value& description() { return (*document)["vstgui-ui-description"]; }
	// Looks a member up without requiring it: a missing name returns a shared null Value, so
	// callers can test IsObject or IsString instead of failing on the lookup itself.
	static const Value& member(const Value& object, const char* name)
	{
		static const Value none;
		const auto found = object.FindMember(name);
		return found == object.MemberEnd() ? none : found->value;
	}
	// Returns the null Value when no template has that name.
	static const Value& templateNamed(const char* name) { return member(description()["templates"], name); }
	// Children are the values of the "children" object in file order. RapidJSON's DOM keeps
	// repeated member names, so two views of the same class both appear. A missing or non-object
	// list gives an empty vector.
	static std::vector<const Value*> childrenOf(const Value& view)
	{
		std::vector<const Value*> children;
		const Value& list = member(view, "children");
		if (list.IsObject())
			for (const auto& child : list.GetObject())
				children.push_back(&child.value);
		return children;
	}
	// Keeps three outcomes apart: "<no attributes>" when the view has no attributes object, ""
	// when the attribute is absent or not a string, and otherwise its text. Comparing with ""
	// therefore tests for absence.
	static std::string attribute(const Value& view, const char* name)
	{
		const Value& attributes = member(view, "attributes");
		if (!attributes.IsObject())
			return "<no attributes>";
		const Value& value = member(attributes, name);
		return value.IsString() ? value.GetString() : "";
	}

	// Created in SetUpTestSuite and deleted in TearDownTestSuite; null outside the suite's run.
	static inline std::string* text = nullptr;
	static inline rapidjson::Document* document = nullptr;
};

// Every byte must be a tab, a line feed or printable ASCII, so carriage returns and bytes above
// 0x7e fail. lineStart marks the first byte of each line, so a line that opens with a blank is
// reported as blank indentation.
TEST_F(EditorDescriptionFile, IsPlainAsciiWithTabsAndLineFeeds)
{
	size_t lineStart = 0;
	for (size_t i = 0; i < text->size(); ++i)
	{
		const unsigned char c = static_cast<unsigned char>((*text)[i]);
		ASSERT_TRUE(c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7f)) << "byte " << int(c) << " at " << i;
		// Only a line's first character is checked: blanks after a leading tab pass.
		if (c == '\n')
			lineStart = i + 1;
		else if (i == lineStart && c == ' ')
			FAIL() << "line indented with blanks at " << i;
	}
	// The file must end with a line feed. back() is safe because SetUp asserted that the text is
	// non-empty.
	EXPECT_EQ(text->back(), '\n');
}

TEST_F(EditorDescriptionFile, RootMembersInOrderAndEveryLeafAString)
{
	// Order matters: the loop compares the i-th member of the parsed root with the i-th name.
	const char* expected[] = {"version",   "bitmaps",      "fonts",  "colors",
	                          "gradients", "control-tags", "custom", "templates"};
	const Value& root = description();
	// Checking the count first keeps expected[i++] inside the array.
	ASSERT_EQ(root.MemberCount(), std::size(expected));
	size_t i = 0;
	for (const auto& m : root.GetObject())
		EXPECT_STREQ(m.name.GetString(), expected[i++]);
	EXPECT_STREQ(root["version"].GetString(), "1");
	EXPECT_TRUE(root["fonts"].IsObject() && root["fonts"].MemberCount() == 0);
	EXPECT_TRUE(root["colors"].IsObject() && root["colors"].MemberCount() == 0);

	std::vector<std::string> nonStrings;
	// Recurses through objects and arrays, building a path such as
	// "/vstgui-ui-description/version" with "[]" per array level. Every number, bool or null leaf
	// records its path.
	std::function<void(const Value&, const std::string&)> walk = [&](const Value& v, const std::string& at) {
		if (v.IsObject())
			for (const auto& m : v.GetObject())
				walk(m.value, at + "/" + m.name.GetString());
		else if (v.IsArray())
			for (const auto& e : v.GetArray())
				walk(e, at + "[]");
		else if (!v.IsString())
			nonStrings.push_back(at);
	};
	walk(*document, "");
	// Only the first offending path is printed.
	EXPECT_TRUE(nonStrings.empty()) << nonStrings.front();
}

TEST_F(EditorDescriptionFile, GradientsAreTheTwoUnusedButtonGradients)
{
	struct Stop
	{
		const char* rgba;
		const char* start;
	};
	// The map fixes which gradient names exist. Stops are compared by position, so the order
	// inside each gradient's array counts too.
	const std::map<std::string, std::vector<Stop>> expected = {
	    {"Default TextButton Gradient", {{"#dcdcdcff", "0"}, {"#b4b4b4ff", "1"}}},
	    {"Default TextButton Gradient Highlighted", {{"#b4b4b4ff", "0"}, {"#646464ff", "1"}}},
	};
	const Value& gradients = description()["gradients"];
	// An equal count plus every expected name being found means the file has no other gradients.
	ASSERT_EQ(gradients.MemberCount(), expected.size());
	for (const auto& [name, stops] : expected)
	{
		const Value& list = member(gradients, name.c_str());
		ASSERT_TRUE(list.IsArray()) << name;
		ASSERT_EQ(list.Size(), stops.size()) << name;
		for (rapidjson::SizeType i = 0; i < list.Size(); ++i)
		{
			EXPECT_STREQ(member(list[i], "rgba").GetString(), stops[i].rgba);
			EXPECT_STREQ(member(list[i], "start").GetString(), stops[i].start);
		}
	}
}

TEST_F(EditorDescriptionFile, ControlTagsAreTheParameterIds)
{
	// The ids are not contiguous (2, 14, 29, 30, 33 and 34 do not occur) and are checked exactly
	// as listed.
	const std::map<std::string, int> expected = {
	    {"AB", 0},
	    {"Bypass", 1},
	    {"RoomShape", 3},
	    {"DecayTime", 4},
	    {"AcoustWetness", 5},
	    {"RoomSize", 6},
	    {"LoDecayFreq", 7},
	    {"HiDecayFreq", 8},
	    {"LoDecayRate", 9},
	    {"HiDecayRate", 10},
	    {"Headphones", 11},
	    {"Speakers", 12},
	    {"OutputGain", 13},
	    {"PredelayTime", 15},
	    {"PredelayNotesMenu", 16},
	    {"PredelayNotes", 17},
	    {"PredelaySync", 18},
	    {"FlutterTime", 19},
	    {"FlutterPersist", 20},
	    {"FlutterNotesMenu", 21},
	    {"FlutterNotes", 22},
	    {"FlutterSync", 23},
	    {"Dry/Wet", 24},
	    {"FreezeMode", 25},
	    {"FreezeHi/Lo", 26},
	    {"FreezeWetOnly", 27},
	    {"FreezeEchos", 28},
	    {"LoadPreset", 31},
	    {"Hi/LoMode", 32},
	    {"FreezeOff", 35},
	    {"FreezeSust", 36},
	    {"FreezeAdd", 37},
	    {"FreezeRepl", 38},
	    {"NextPreset", 39},
	    {"PreviousPreset", 40},
	    {"NextRoom", 41},
	    {"PreviousRoom", 42},
	    {"Undo", 43},
	    {"Redo", 44},
	    {"Paste", 45},
	    {"~InputL", 46},
	    {"~InputR", 47},
	    {"~OutputL", 48},
	    {"~OutputR", 49},
	    {"~InputL2", 50},
	    {"~InputR2", 51},
	    {"~OutputL2", 52},
	    {"~OutputR2", 53},
	};
	const Value& tags = description()["control-tags"];
	// 48 members, none repeated, each found in the 48-entry map, make the file's tags and this map
	// the same set.
	ASSERT_EQ(tags.MemberCount(), 48u);
	std::set<std::string> seen;
	for (const auto& tag : tags.GetObject())
	{
		const std::string name = tag.name.GetString();
		// A repeated tag can be caught here only because the DOM keeps repeated member names
		// instead of merging them.
		EXPECT_TRUE(seen.insert(name).second) << "tag listed twice: " << name;
		const auto found = expected.find(name);
		ASSERT_NE(found, expected.end()) << name;
		// Values are stored as strings, so the id is compared as decimal text: "RoomShape" must
		// hold "3".
		EXPECT_EQ(tag.value.GetString(), std::to_string(found->second)) << name;
	}
}

TEST_F(EditorDescriptionFile, EveryPictureHasItsDoubleResolutionTwin)
{
	// 36 base names; with one twin each they account for all 72 bitmap entries counted below.
	const char* pictures[] = {"knob3",
	                          "knob_mini",
	                          "background",
	                          "splash",
	                          "bypass",
	                          "freeze_hi_lo",
	                          "wet_only",
	                          "keep_echos",
	                          "presets_bg",
	                          "sync",
	                          "room_tone",
	                          "freeze_mode",
	                          "freeze_knob",
	                          "note",
	                          "ms",
	                          "S",
	                          "about",
	                          "vu_blue",
	                          "vu_green",
	                          "vu_light_green",
	                          "vu_light_blue",
	                          "slider_flut_handle",
	                          "slider_flut",
	                          "slider_time_handle",
	                          "slider_wet_handle",
	                          "slider_wet",
	                          "slider_time",
	                          "pre_bg",
	                          "prev",
	                          "next",
	                          "undo",
	                          "redo",
	                          "A",
	                          "copyToA",
	                          "B",
	                          "copyToB"};
	const Value& bitmaps = description()["bitmaps"];
	ASSERT_EQ(bitmaps.MemberCount(), 72u);
	for (const char* picture : pictures)
	{
		SCOPED_TRACE(picture);
		const std::string name = picture;
		const Value& base = member(bitmaps, picture);
		ASSERT_TRUE(base.IsObject());
		// A base entry holds only "path", and its value is the name plus ".png".
		EXPECT_EQ(base.MemberCount(), 1u);
		EXPECT_EQ(std::string(member(base, "path").GetString()), name + ".png");
		// The twin's key appends "#2x", e.g. "knob3#2x". It must hold path "knob3_2x.png" and
		// scale-factor "2", and nothing else.
		const Value& twin = member(bitmaps, (name + "#2x").c_str());
		ASSERT_TRUE(twin.IsObject());
		EXPECT_EQ(twin.MemberCount(), 2u);
		EXPECT_EQ(std::string(member(twin, "path").GetString()), name + "_2x.png");
		EXPECT_STREQ(member(twin, "scale-factor").GetString(), "2");
	}
}

// Group names must appear in this order. The editor's Path must be non-empty and relative: no
// leading slash and no colon, which rules out absolute Unix paths and drive-letter paths.
TEST_F(EditorDescriptionFile, CustomGroupsCarryNoMachinePath)
{
	const char* groups[] = {"FocusDrawing",
	                        "VST3Editor",
	                        "UIGridController",
	                        "UITemplateController",
	                        "UIEditController",
	                        "UIAttributesController",
	                        "UIViewCreatorDataSource",
	                        "UITagsDataSource",
	                        "UIColorsDataSource",
	                        "UIGradientsDataSource",
	                        "UIBitmapsDataSource",
	                        "UIFontsDataSource"};
	const Value& custom = description()["custom"];
	ASSERT_EQ(custom.MemberCount(), std::size(groups));
	size_t i = 0;
	for (const auto& group : custom.GetObject())
		EXPECT_STREQ(group.name.GetString(), groups[i++]);
	EXPECT_EQ(custom["FocusDrawing"].MemberCount(), 0u);
	const std::string path = member(custom["VST3Editor"], "Path").GetString();
	EXPECT_FALSE(path.empty());
	EXPECT_NE(path.front(), '/');
	EXPECT_EQ(path.find(':'), std::string::npos) << path;
	EXPECT_STREQ(member(custom["UITemplateController"], "SelectedTemplate").GetString(), "view");
	EXPECT_STREQ(member(custom["UIBitmapsDataSource"], "SelectedRow").GetString(), "13");
}

// One row per template, in file order. background, transparent and mouseEnabled hold attribute
// text exactly as written.
struct ExpectedRoot
{
	const char* name;
	const char* size;
	size_t children;
	const char* background;
	const char* transparent;
	const char* mouseEnabled;
};

TEST_F(EditorDescriptionFile, NineTemplatesWithContainerRoots)
{
	// Rows must follow the templates' file order because the loop pairs them by position. Child
	// counts are direct children only.
	const ExpectedRoot expected[] = {
	    {"view", "564, 475", 54, "~ BlackCColor", "false", "true"},
	    {"copyToB", "20, 20", 1, "~ TransparentCColor", "false", "true"},
	    {"copyToA", "20, 20", 1, "~ TransparentCColor", "false", "true"},
	    {"flutter_tempo", "215, 30", 3, "~ TransparentCColor", "false", "true"},
	    {"flutter_time", "215, 30", 3, "~ TransparentCColor", "false", "true"},
	    {"freeze_mode", "130, 40", 6, "~ TransparentCColor", "false", "false"},
	    {"dummy", "0, 0", 0, "~ TransparentCColor", "true", "false"},
	    {"pre_tempo", "80, 32", 3, "~ TransparentCColor", "false", "true"},
	    {"pre_time", "80, 32", 3, "~ TransparentCColor", "false", "true"},
	};
	const Value& templates = description()["templates"];
	ASSERT_EQ(templates.MemberCount(), std::size(expected));
	size_t i = 0;
	for (const auto& entry : templates.GetObject())
	{
		const ExpectedRoot& want = expected[i++];
		SCOPED_TRACE(want.name);
		EXPECT_STREQ(entry.name.GetString(), want.name);
		const Value& root = entry.value;
		// Attributes shared by all nine roots; only size, background, transparency, mouse handling
		// and child count vary per row.
		EXPECT_EQ(attribute(root, "class"), "CViewContainer");
		EXPECT_EQ(attribute(root, "origin"), "0, 0");
		EXPECT_EQ(attribute(root, "size"), want.size);
		EXPECT_EQ(attribute(root, "opacity"), "1");
		EXPECT_EQ(attribute(root, "wants-focus"), "false");
		EXPECT_EQ(attribute(root, "background-color-draw-style"), "filled and stroked");
		EXPECT_EQ(attribute(root, "background-color"), want.background);
		EXPECT_EQ(attribute(root, "transparent"), want.transparent);
		EXPECT_EQ(attribute(root, "mouse-enabled"), want.mouseEnabled);
		EXPECT_EQ(childrenOf(root).size(), want.children);
	}
	// Only the main template is checked for a background bitmap and for min and max sizes equal to
	// its own size.
	const Value& view = templateNamed("view");
	EXPECT_EQ(attribute(view, "bitmap"), "background");
	EXPECT_EQ(attribute(view, "minSize"), "564, 475");
	EXPECT_EQ(attribute(view, "maxSize"), "564, 475");
	// Root tooltips are checked as written. They differ from the tooltips of the buttons inside
	// these templates, which TooltipsKeepLineBreaksAndQuotes checks.
	EXPECT_EQ(attribute(templateNamed("copyToA"), "tooltip"), "Copy to B, and use B");
	EXPECT_EQ(attribute(templateNamed("copyToB"), "tooltip"), "Copy to A, and use A");
	for (const char* copy : {"copyToA", "copyToB"})
	{
		// Both copy roots have a min and max size of 70 by 20, wider than their 20 by 20 size.
		EXPECT_EQ(attribute(templateNamed(copy), "minSize"), "70, 20");
		EXPECT_EQ(attribute(templateNamed(copy), "maxSize"), "70, 20");
	}
}

TEST_F(EditorDescriptionFile, MainTemplateKeepsEveryRepeatedClassName)
{
	// Counts children by member name. A reader that merged repeated names would leave every count
	// at 1. The expected counts sum to 54, the main template's child count.
	std::map<std::string, int> perClass;
	for (const auto& child : templateNamed("view")["children"].GetObject())
		++perClass[child.name.GetString()];
	const std::map<std::string, int> expected = {
	    {"CVuMeter", 8},
	    {"UIViewSwitchContainer", 3},
	    {"COnOffButton", 8},
	    {"CAnimKnob", 8},
	    {"CTextEdit", 13},
	    {"CSlider", 2},
	    {"CKickButton", 6},
	    {"CViewContainer", 1},
	    {"CustomHSlider", 2},
	    {"COptionMenu", 1},
	    {"CAnimationSplashScreen", 1},
	    {"CMovieButton", 1},
	};
	EXPECT_EQ(perClass, expected);
}

// One row per view of the Part's tables; "" where the table has no value.
struct ExpectedView
{
	// index counts from zero within one template's own children, not across templates.
	const char* templateName;
	int index;
	const char* viewClass;
	const char* origin;
	const char* size;
	const char* tag;
	const char* bitmap;
	const char* wheelInc;
};

// 74 rows: 54 for "view" and 20 for the eight smaller templates ("dummy" has none). wheelInc is ""
// for the switch containers and the CView pictures, which carry no wheel-inc-value.
const ExpectedView kViews[] = {
    {"view", 0, "CVuMeter", "0, 30", "16, 445", "~InputL2", "vu_light_blue", "0.1"},
    {"view", 1, "CVuMeter", "0, 30", "16, 445", "~InputL", "vu_blue", "0.1"},
    {"view", 2, "CVuMeter", "16, 30", "16, 445", "~InputR2", "vu_light_blue", "0.1"},
    {"view", 3, "CVuMeter", "16, 30", "16, 445", "~InputR", "vu_blue", "0.1"},
    {"view", 4, "CVuMeter", "532, 30", "16, 445", "~OutputL2", "vu_light_green", "0.1"},
    {"view", 5, "CVuMeter", "532, 30", "16, 445", "~OutputL", "vu_green", "0.1"},
    {"view", 6, "CVuMeter", "548, 30", "16, 445", "~OutputR2", "vu_light_green", "0.1"},
    {"view", 7, "CVuMeter", "548, 30", "16, 445", "~OutputR", "vu_green", "0.1"},
    {"view", 8, "UIViewSwitchContainer", "453, 5", "20, 20", "", "", ""},
    {"view", 9, "COnOffButton", "428, 5", "20, 20", "AB", "A", "0.1"},
    {"view", 10, "COnOffButton", "478, 5", "20, 20", "AB", "B", "0.1"},
    {"view", 11, "COnOffButton", "142, 5", "56, 20", "Bypass", "bypass", "0.1"},
    {"view", 12, "CAnimKnob", "382, 226", "60, 60", "RoomSize", "knob3", "0.03"},
    {"view", 13, "CAnimKnob", "222, 226", "60, 60", "LoDecayFreq", "knob3", "0.03"},
    {"view", 14, "CAnimKnob", "222, 121", "60, 60", "HiDecayFreq", "knob3", "0.03"},
    {"view", 15, "CAnimKnob", "302, 226", "60, 60", "LoDecayRate", "knob3", "0.03"},
    {"view", 16, "CAnimKnob", "302, 121", "60, 60", "HiDecayRate", "knob3", "0.03"},
    {"view", 17, "CAnimKnob", "382, 121", "60, 60", "Speakers", "knob3", "0.025"},
    {"view", 18, "CAnimKnob", "462, 121", "60, 60", "Headphones", "knob3", "0.025"},
    {"view", 19, "CTextEdit", "234, 240", "36, 20", "LoDecayFreq", "", "0.1"},
    {"view", 20, "CTextEdit", "476, 135", "32, 20", "Headphones", "", "0.1"},
    {"view", 21, "CTextEdit", "234, 135", "36, 20", "HiDecayFreq", "", "0.1"},
    {"view", 22, "CTextEdit", "396, 240", "32, 20", "RoomSize", "", "0.1"},
    {"view", 23, "CTextEdit", "152, 315", "40, 20", "AcoustWetness", "pre_bg", "0.1"},
    {"view", 24, "CTextEdit", "316, 240", "32, 20", "LoDecayRate", "", "0.1"},
    {"view", 25, "CTextEdit", "72, 315", "40, 20", "DecayTime", "pre_bg", "0.1"},
    {"view", 26, "CTextEdit", "316, 135", "32, 20", "HiDecayRate", "", "0.1"},
    {"view", 27, "CTextEdit", "472, 231", "40, 20", "RoomShape", "pre_bg", "1"},
    {"view", 28, "CSlider", "72, 125", "40, 183", "DecayTime", "slider_time", "0.01"},
    {"view", 29, "CTextEdit", "82, 401", "40, 20", "Dry/Wet", "pre_bg", "0.1"},
    {"view", 30, "CTextEdit", "396, 135", "32, 20", "Speakers", "", "0.1"},
    {"view", 31, "CKickButton", "496, 259", "20, 20", "NextRoom", "next", "0.1"},
    {"view", 32, "CKickButton", "466, 259", "20, 20", "PreviousRoom", "prev", "0.1"},
    {"view", 33, "CKickButton", "403, 5", "20, 20", "Redo", "redo", "0.1"},
    {"view", 34, "CKickButton", "378, 5", "20, 20", "Undo", "undo", "0.1"},
    {"view", 35, "CSlider", "152, 125", "40, 183", "AcoustWetness", "slider_wet", "0.05"},
    {"view", 36, "COnOffButton", "387, 426", "40, 35", "FreezeHi/Lo", "freeze_hi_lo", "0.1"},
    {"view", 37, "UIViewSwitchContainer", "152, 396", "215, 30", "", "", ""},
    {"view", 38, "COnOffButton", "277, 361", "40, 20", "FlutterSync", "sync", "0.1"},
    {"view", 39, "UIViewSwitchContainer", "413, 309", "80, 32", "", "", ""},
    {"view", 40, "COnOffButton", "498, 315", "20, 20", "PredelaySync", "S", "0.1"},
    {"view", 41, "CTextEdit", "297, 441", "40, 20", "FlutterPersist", "pre_bg", "0.01"},
    {"view", 42, "CViewContainer", "387, 381", "130, 40", "", "", ""},
    {"view", 43, "CustomHSlider", "152, 436", "135, 30", "FlutterPersist", "slider_flut", "0.05"},
    {"view", 44, "CTextEdit", "447, 45", "40, 20", "OutputGain", "pre_bg", "0.01"},
    {"view", 45, "CustomHSlider", "302, 40", "135, 30", "OutputGain", "slider_flut", "0.01"},
    {"view", 46, "COptionMenu", "101, 45", "125, 20", "LoadPreset", "presets_bg", "0.05"},
    {"view", 47, "CKickButton", "232, 45", "20, 20", "PreviousPreset", "prev", "0.1"},
    {"view", 48, "CKickButton", "256, 45", "20, 20", "NextPreset", "next", "0.1"},
    {"view", 49, "CAnimationSplashScreen", "503, 5", "56, 20", "", "about", "0.1"},
    {"view", 50, "CMovieButton", "293, 315", "65, 20", "Hi/LoMode", "room_tone", "0.05"},
    {"view", 51, "COnOffButton", "432, 426", "40, 35", "FreezeWetOnly", "wet_only", "0.1"},
    {"view", 52, "COnOffButton", "477, 426", "40, 35", "FreezeEchos", "keep_echos", "0.1"},
    {"view", 53, "CAnimKnob", "86, 435", "32, 32", "Dry/Wet", "knob_mini", "0.05"},
    {"copyToB", 0, "CKickButton", "0, 0", "20, 20", "Paste", "copyToA", "0.1"},
    {"copyToA", 0, "CKickButton", "0, 0", "20, 20", "Paste", "copyToB", "0.1"},
    {"flutter_tempo", 0, "CustomHSlider", "0, 0", "135, 30", "FlutterNotes", "slider_flut", "0.02"},
    {"flutter_tempo", 1, "COptionMenu", "145, 5", "40, 20", "FlutterNotesMenu", "pre_bg", "0.02"},
    {"flutter_tempo", 2, "CView", "190, 4", "22, 22", "", "note", ""},
    {"flutter_time", 0, "CTextEdit", "145, 5", "40, 20", "FlutterTime", "pre_bg", "0.1"},
    {"flutter_time", 1, "CustomHSlider", "0, 0", "135, 30", "FlutterTime", "slider_flut", "0.02"},
    {"flutter_time", 2, "CView", "190, 4", "22, 22", "", "ms", ""},
    {"freeze_mode", 0, "CAnimKnob", "0, 0", "130, 40", "FreezeMode", "freeze_mode", "0.32"},
    {"freeze_mode", 1, "CKickButton", "0, 0", "65, 20", "FreezeOff", "", "0.1"},
    {"freeze_mode", 2, "CKickButton", "65, 0", "65, 20", "FreezeSust", "", "0.1"},
    {"freeze_mode", 3, "CKickButton", "0, 20", "65, 20", "FreezeAdd", "", "0.1"},
    {"freeze_mode", 4, "CKickButton", "65, 20", "65, 20", "FreezeRepl", "", "0.1"},
    {"freeze_mode", 5, "CAnimKnob", "55, 10", "20, 20", "FreezeMode", "freeze_knob", "0.32"},
    {"pre_tempo", 0, "CView", "53, 5", "22, 22", "", "note", ""},
    {"pre_tempo", 1, "COptionMenu", "0, 6", "40, 20", "PredelayNotesMenu", "pre_bg", "0.01"},
    {"pre_tempo", 2, "CAnimKnob", "48, 0", "32, 32", "PredelayNotes", "knob_mini", "0.025"},
    {"pre_time", 0, "CView", "53, 5", "22, 22", "", "ms", ""},
    {"pre_time", 1, "CTextEdit", "0, 6", "40, 20", "PredelayTime", "pre_bg", "0.01"},
    {"pre_time", 2, "CAnimKnob", "48, 0", "32, 32", "PredelayTime", "knob_mini", "0.025"},
};

TEST_F(EditorDescriptionFile, EveryViewMatchesItsRow)
{
	// Keyed by template name. A template without children contributes an empty list, counting zero
	// towards rows.
	std::map<std::string, std::vector<const Value*>> children;
	for (const auto& entry : description()["templates"].GetObject())
		children[entry.name.GetString()] = childrenOf(entry.value);
	size_t rows = 0;
	for (const auto& [name, list] : children)
		rows += list.size();
	// Matching the total catches children missing from the table, since the loop below visits only
	// the listed indices.
	EXPECT_EQ(rows, std::size(kViews));

	for (const ExpectedView& want : kViews)
	{
		SCOPED_TRACE(std::string(want.templateName) + " " + std::to_string(want.index));
		const auto& list = children[want.templateName];
		// Stops this row before indexing past the template's children.
		ASSERT_LT(size_t(want.index), list.size());
		const Value& view = *list[size_t(want.index)];
		EXPECT_EQ(attribute(view, "class"), want.viewClass);
		EXPECT_EQ(attribute(view, "origin"), want.origin);
		EXPECT_EQ(attribute(view, "size"), want.size);
		EXPECT_EQ(attribute(view, "control-tag"), want.tag);
		EXPECT_EQ(attribute(view, "bitmap"), want.bitmap);
		EXPECT_EQ(attribute(view, "wheel-inc-value"), want.wheelInc);
	}
}

// Each child's member name must equal its class attribute, e.g. a "CSlider" member holds class
// "CSlider". Templates without a children object are skipped.
TEST_F(EditorDescriptionFile, ChildMemberNamesAreTheirClasses)
{
	for (const auto& entry : description()["templates"].GetObject())
	{
		const Value& list = member(entry.value, "children");
		if (!list.IsObject())
			continue;
		for (const auto& child : list.GetObject())
			EXPECT_EQ(attribute(child.value, "class"), child.name.GetString()) << entry.name.GetString();
	}
}

TEST_F(EditorDescriptionFile, EveryTagAndPictureIsUsedAndEveryReferenceResolves)
{
	const Value& tags = description()["control-tags"];
	const Value& bitmaps = description()["bitmaps"];
	std::set<std::string> usedTags, usedPictures;
	const char* pictureAttributes[] = {"bitmap", "handle-bitmap", "splash-bitmap"};
	// Walks each view and its descendants. control-tag and template-switch-control must name
	// entries in control-tags, and each of the three picture attributes must name an entry in
	// bitmaps.
	std::function<void(const Value&)> visit = [&](const Value& view) {
		if (const std::string tag = attribute(view, "control-tag"); !tag.empty())
		{
			EXPECT_TRUE(tags.HasMember(tag.c_str())) << tag;
			usedTags.insert(tag);
		}
		// Switch tags must resolve but are not added to usedTags, so all 48 used tags must come
		// from control-tag attributes.
		if (const std::string tag = attribute(view, "template-switch-control"); !tag.empty())
		{
			EXPECT_TRUE(tags.HasMember(tag.c_str())) << tag;
		}
		for (const char* name : pictureAttributes)
			if (const std::string picture = attribute(view, name); !picture.empty())
			{
				EXPECT_TRUE(bitmaps.HasMember(picture.c_str())) << picture;
				usedPictures.insert(picture);
			}
		for (const Value* child : childrenOf(view))
			visit(*child);
	};
	for (const auto& entry : description()["templates"].GetObject())
		visit(entry.value);
	// 48 equals the declared tag count, so every tag is used. 36 distinct pictures is half of the
	// 72 bitmaps, the same count as the base names in EveryPictureHasItsDoubleResolutionTwin.
	EXPECT_EQ(usedTags.size(), 48u);
	EXPECT_EQ(usedPictures.size(), 36u);
}

// Attributes that drive each class's behaviour, the same on every view of that class.
TEST_F(EditorDescriptionFile, ClassWideAttributes)
{
	// Each class's listed attributes must match on every view of that class, nested ones included.
	// Views of classes not in the map are not checked.
	const std::map<std::string, std::vector<std::pair<const char*, const char*>>> expected = {
	    {"CVuMeter", {{"num-led", "446"}, {"decrease-step-value", "1"}, {"orientation", "vertical"}}},
	    {"UIViewSwitchContainer",
	     {{"animation-style", "fade"}, {"animation-time", "120"}, {"animation-timing-function", "linear"}}},
	    {"CKickButton", {{"height-of-one-image", "20"}, {"sub-pixmaps", "0"}}},
	    {"CMovieButton", {{"height-of-one-image", "20"}}},
	    {"CAnimKnob", {{"knob-range", "200"}, {"inverse-bitmap", "false"}, {"zoom-factor", "1"}}},
	    {"CTextEdit",
	     {{"font", "~ NormalFont"},
	      {"style-doubleclick", "true"},
	      {"text-alignment", "center"},
	      {"transparent", "true"},
	      {"frame-width", "0"}}},
	    {"COptionMenu",
	     {{"font", "~ NormalFont"},
	      {"font-color", "~ WhiteCColor"},
	      {"menu-check-style", "true"},
	      {"menu-popup-style", "true"}}},
	    {"CSlider", {{"orientation", "vertical"}, {"mode", "use global"}, {"reverse-orientation", "false"}}},
	    {"CustomHSlider",
	     {{"orientation", "horizontal"},
	      {"reverse-orientation", "false"},
	      {"handle-bitmap", "slider_flut_handle"},
	      {"mode", "use global"}}},
	    {"CAnimationSplashScreen",
	     {{"splash-bitmap", "splash"},
	      {"splash-origin", "0, 0"},
	      {"splash-size", "564, 475"},
	      {"animation-index", "0"},
	      {"animation-time", "500"}}},
	    {"CView", {{"mouse-enabled", "true"}}},
	};
	// attribute() returns "" for a missing attribute, so an absent one fails the comparison rather
	// than being skipped.
	std::function<void(const Value&)> visit = [&](const Value& view) {
		const auto found = expected.find(attribute(view, "class"));
		if (found != expected.end())
		{
			for (const auto& [name, value] : found->second)
				EXPECT_EQ(attribute(view, name), value) << found->first << " " << name;
		}
		for (const Value* child : childrenOf(view))
			visit(*child);
	};
	for (const auto& entry : description()["templates"].GetObject())
		visit(entry.value);
}

// Knob frames: ring knobs have 136 pictures of their own height, mode knobs four.
TEST_F(EditorDescriptionFile, KnobFramesFollowTheirKind)
{
	std::function<void(const Value&)> visit = [&](const Value& view) {
		if (attribute(view, "class") == "CAnimKnob")
		{
			const std::string size = attribute(view, "size");
			// The height is the text after ", " in the size: "60, 60" gives "60" and "130, 40"
			// gives "40". It must equal height-of-one-image.
			const std::string height = size.substr(size.find(", ") + 2);
			EXPECT_EQ(attribute(view, "height-of-one-image"), height) << size;
			// Ring knobs are those using knob3 or knob_mini. Any other bitmap, here freeze_mode
			// and freeze_knob, marks a mode knob with 4 frames, start 180 and range 270.
			const bool ring = attribute(view, "bitmap") == "knob3" || attribute(view, "bitmap") == "knob_mini";
			EXPECT_EQ(attribute(view, "sub-pixmaps"), ring ? "136" : "4");
			EXPECT_EQ(attribute(view, "angle-start"), ring ? "120" : "180");
			EXPECT_EQ(attribute(view, "angle-range"), ring ? "300" : "270");
		}
		for (const Value* child : childrenOf(view))
			visit(*child);
	};
	for (const auto& entry : description()["templates"].GetObject())
		visit(entry.value);
}

TEST_F(EditorDescriptionFile, SwitchesAndTheIncludedFreezeBlock)
{
	// The indices below are positions in the main template's file order. This ASSERT keeps them in
	// range.
	const auto view = childrenOf(templateNamed("view"));
	ASSERT_EQ(view.size(), 54u);
	struct Switch
	{
		int index;
		const char* names;
		const char* control;
	};
	// Each switch container lists its two templates, comma-separated, and the tag that picks
	// between them: index 37 switches flutter_time and flutter_tempo by FlutterSync.
	for (const Switch& s : {Switch{8, "copyToA,copyToB", "AB"}, Switch{37, "flutter_time,flutter_tempo", "FlutterSync"},
	                        Switch{39, "pre_time,pre_tempo", "PredelaySync"}})
	{
		EXPECT_EQ(attribute(*view[size_t(s.index)], "template-names"), s.names);
		EXPECT_EQ(attribute(*view[size_t(s.index)], "template-switch-control"), s.control);
	}
	// Index 42 pulls in the freeze_mode template by name and has no children of its own in the
	// file.
	EXPECT_EQ(attribute(*view[42], "template"), "freeze_mode");
	EXPECT_EQ(attribute(*view[42], "mouse-enabled"), "true");
	EXPECT_TRUE(childrenOf(*view[42]).empty());
}

// Tooltips keep their line breaks and inner quotes once read.
TEST_F(EditorDescriptionFile, TooltipsKeepLineBreaksAndQuotes)
{
	const auto view = childrenOf(templateNamed("view"));
	// RapidJSON turns the escaped line breaks and quotes into real characters while parsing, so
	// the expected strings hold them as C++ escapes.
	EXPECT_EQ(attribute(*view[51], "tooltip"), "When using \"Sustain\"\nmode, mute the dry signal.");
	EXPECT_EQ(attribute(*view[12], "tooltip"),
	          "Adjusts the size of the simulated\nroom. The room's volume is modeled\nas the cube of this value.");
	// Views 12 and 22 differ only in the last word, value versus number, so each tooltip is
	// checked against its own view.
	EXPECT_EQ(attribute(*view[22], "tooltip"),
	          "Adjusts the size of the simulated\nroom. The room's volume is modeled\nas the cube of this number.");
	EXPECT_EQ(attribute(*childrenOf(templateNamed("copyToA"))[0], "tooltip"), "Copy A to B, and go to B");
	EXPECT_EQ(attribute(*childrenOf(templateNamed("copyToB"))[0], "tooltip"), "Copy B to A, and go to A");
	// The switch containers, the freeze container and the splash screen have no tooltip. A ""
	// result covers both an absent and an empty tooltip.
	for (int silent : {8, 37, 39, 42, 49})
		EXPECT_EQ(attribute(*view[size_t(silent)], "tooltip"), "") << silent;
}

} // namespace
