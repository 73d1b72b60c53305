// Typed readers of description attributes: what each accepts, what it refuses (and logs),
// and that a refused value leaves the output as it was.
#include "tests/ui/uidescription/DescriptionTestSupport.h"
#include "ui/uidescription/uiattributes.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using VSTGUI::CPoint;
using VSTGUI::CRect;
using VSTGUI::UIAttributes;

// Builds a set holding one attribute "a" with the given text, so every case reads the same key.
UIAttributes with(const std::string& value)
{
	UIAttributes attributes;
	attributes.setAttribute("a", value);
	return attributes;
}

struct NumberCase
{
	const char* text;
	bool accepted;
	double value;
};

TEST(UIAttributes, DoubleAcceptsPlainDecimalsOnly)
{
	// Each row gives the text, whether the reader accepts it, and the value expected. Surrounding
	// spaces, a leading plus sign and exponent form pass. "1e999" overflows a double and is
	// refused, as are nan, inf, hex and a comma decimal.
	const NumberCase cases[] = {
	    {"0.1", true, 0.1},  {"1", true, 1.},    {"-2.5", true, -2.5}, {" 0.32 ", true, 0.32}, {"+3", true, 3.},
	    {"1e2", true, 100.}, {"", false, 0.},    {"abc", false, 0.},   {"1.5x", false, 0.},    {"1,5", false, 0.},
	    {"nan", false, 0.},  {"inf", false, 0.}, {"1e999", false, 0.}, {"0x10", false, 0.},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.text);
		// The start value 42 is what a refused reading must leave behind.
		double value = 42.;
		EXPECT_EQ(with(c.text).getDoubleAttribute("a", value), c.accepted);
		EXPECT_DOUBLE_EQ(value, c.accepted ? c.value : 42.);
	}
}

TEST(UIAttributes, IntegerBooleanAndMissingValues)
{
	int32_t number = 7;
	EXPECT_TRUE(with("446").getIntegerAttribute("a", number));
	EXPECT_EQ(number, 446);
	EXPECT_TRUE(with("-1").getIntegerAttribute("a", number));
	EXPECT_EQ(number, -1);
	// "99999999999" lies outside int32_t, so it is refused rather than wrapped, and number keeps
	// the -1 from the last accepted read.
	for (const char* bad : {"1.5", "", "12abc", "99999999999"})
	{
		EXPECT_FALSE(with(bad).getIntegerAttribute("a", number)) << bad;
		EXPECT_EQ(number, -1);
	}

	bool flag = false;
	EXPECT_TRUE(with("true").getBooleanAttribute("a", flag));
	EXPECT_TRUE(flag);
	EXPECT_TRUE(with("false").getBooleanAttribute("a", flag));
	EXPECT_FALSE(flag);
	// Only the lowercase words true and false count, so "TRUE" and "1" are refused.
	for (const char* bad : {"yes", "1", "TRUE", ""})
		EXPECT_FALSE(with(bad).getBooleanAttribute("a", flag)) << bad;

	// An absent key is refused without touching the output, and it has no value pointer.
	UIAttributes none;
	double untouched = 3.;
	EXPECT_FALSE(none.getDoubleAttribute("a", untouched));
	EXPECT_EQ(untouched, 3.);
	EXPECT_FALSE(none.hasAttribute("a"));
	EXPECT_EQ(none.getAttributeValue("a"), nullptr);
}

TEST(UIAttributes, PointsAndRectsNeedExactlyTheirNumbers)
{
	CPoint point(9, 9);
	EXPECT_TRUE(with("564, 475").getPointAttribute("a", point));
	EXPECT_EQ(point, CPoint(564, 475));
	EXPECT_TRUE(with("0,30").getPointAttribute("a", point));
	EXPECT_EQ(point, CPoint(0, 30));
	// Each bad text has too few or too many parts, an empty or non-numeric part, a non-finite
	// part, or the wrong separator, so point must keep (0, 30).
	for (const char* bad : {"564", "1, 2, 3", "a, b", "1, ", ", 2", "", "1; 2", "inf, 2"})
	{
		EXPECT_FALSE(with(bad).getPointAttribute("a", point)) << bad;
		EXPECT_EQ(point, CPoint(0, 30));
	}

	CRect rect;
	EXPECT_TRUE(with("0, 0, 1920, 1096").getRectAttribute("a", rect));
	EXPECT_EQ(rect, CRect(0, 0, 1920, 1096));
	EXPECT_FALSE(with("0, 0, 1920").getRectAttribute("a", rect));
	EXPECT_FALSE(with("0, 0, 1920, 1096, 5").getRectAttribute("a", rect));
}

TEST(UIAttributes, StringArraysSplitAtCommas)
{
	UIAttributes::StringArray names;
	EXPECT_TRUE(with("flutter_time,flutter_tempo").getStringArrayAttribute("a", names));
	EXPECT_EQ(names, (UIAttributes::StringArray{"flutter_time", "flutter_tempo"}));
	EXPECT_TRUE(with("one").getStringArrayAttribute("a", names));
	EXPECT_EQ(names, (UIAttributes::StringArray{"one"}));
	// An empty value is accepted and yields an empty array, not an array holding one empty string.
	EXPECT_TRUE(with("").getStringArrayAttribute("a", names));
	EXPECT_TRUE(names.empty());
}

TEST(UIAttributes, AValueOfTheWrongKindIsLoggedWithItsName)
{
	uidesctest::LogCapture log;
	UIAttributes attributes;
	attributes.setAttribute("size", "wide, tall");
	CPoint point;
	EXPECT_FALSE(attributes.getPointAttribute("size", point));
	// The refusal logs exactly once, naming the key in quotes together with the raw value.
	ASSERT_EQ(log.lines().size(), 1u);
	EXPECT_TRUE(log.contains("\"size\"")) << log.joined();
	EXPECT_TRUE(log.contains("wide, tall")) << log.joined();

	// A missing attribute is no fault.
	EXPECT_FALSE(attributes.getPointAttribute("origin", point));
	// The count staying at one shows that asking for a missing key logs nothing.
	EXPECT_EQ(log.lines().size(), 1u);
}

} // namespace
