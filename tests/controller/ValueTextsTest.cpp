// Value texts and typed values of the numeric parameters.
#include "ControllerTestSupport.h"

#include "controller/ControllerParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Steinberg;
using namespace Steinberg::Vst;
using testing_support::ControllerFixture;
using testing_support::utf16;

namespace {

// An expected text for one id at one normalized value, read through the fixture's text helper.
struct TextCase {
    ParamID id;
    double normalized;
    const char* text;
};

// For id 13, NaN shows "0.0", the same text as at 0.5. For id 4, infinity shows the top of its
// range.
const TextCase kTexts[] = {
    {13, 0.5, "0.0"},        {13, 0.0, "-40.0"},     {13, 1.0, "40.0"},
    {6, 0.0, "1.5"},         {6, 1.0, "25.0"},       {4, 0.375, "1.00"},
    {9, 1.0, "off"},         {9, 0.5, "50"},         {10, 0.3, "30"},
    {15, 0.0, "auto"},       {15, 1.0, "1500"},      {19, 0.0, "off"},
    {19, 1.0, "2000"},       {17, 0.0, "auto"},      {22, 0.0, "off"},
    {17, 1.0, "1/2"},        {22, 1.0, "1/2"},       {17, 0.5, "1/4"},
    {22, 0.5, "1/4"},        {25, 1.0, "Add More"},  {25, 0.5, "Sustain"},
    {12, 0.5, "100"},        {11, 0.5, "100"},       {3, 0.0, "0"},
    {3, 1.0, "999"},         {7, 1.0, "20000"},      {8, 0.0, "20"},
    // Values no parameter can hold are shown as the nearest one it can.
    {13, 7.0, "40.0"},       {13, -3.0, "-40.0"},    {25, 1e9, "Add More"},
    {17, -1.0, "auto"},      {13, std::numeric_limits<double>::quiet_NaN(), "0.0"},
    {4, std::numeric_limits<double>::infinity(), "32.00"},
};

TEST(ValueTexts, ShowValues) {
    ControllerFixture f;
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " at " << c.normalized);
        EXPECT_EQ(f.text(c.id, c.normalized), c.text);
    }
}

// When accepted is false, the parse must fail and leave the output value untouched.
struct ParseCase {
    ParamID id;
    const char* typed;
    bool accepted;
    double normalized;
};

// For id 4, a comma is taken as the decimal point. For id 13, "-3 dB" gives (−3 + 40) / 80 =
// 0.4625, which is linear over −40..40. For id 25, "2" is entry 2 of a 3-step list.
const ParseCase kParses[] = {
    {4, "1,5", true, 0.4481203}  /* ln(1.5 / 0.125) / ln(256) */,
    {3, "x12", true, 12.0 / 999},
    {13, "-3 dB", true, 0.4625},
    {24, "50%", true, 0.5},
    {24, "200", true, 2.0},  // returned unclamped; the parameter clamps when it is set
    {17, "1/4", true, 1.0 / 32},
    {25, "2", true, 2.0 / 3},
    {25, "Off", false, 0},
    {13, "", false, 0},
    {13, "abc", false, 0},
    // A number at which the law has no finite value is refused.
    {4, "0", false, 0},
    {15, "-15", false, 0},
    {13, "nan", false, 0},
    {13, "inf", false, 0},
};

TEST(ValueTexts, ParseTypedValues) {
    ControllerFixture f;
    for (const ParseCase& c : kParses) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " typed '" << c.typed << "'");
        std::u16string typed = utf16(c.typed);
        // This sentinel shows whether a refused parse wrote to the value.
        ParamValue value = -123.0;
        const tresult result =
            f.controller->getParamValueByString(c.id, reinterpret_cast<TChar*>(typed.data()), value);
        EXPECT_EQ(result == kResultOk, c.accepted);
        if (c.accepted)
            EXPECT_NEAR(value, c.normalized, 1e-6);
        else
            EXPECT_EQ(value, -123.0);
    }
}

// Typing "1/4" for id 17 gives 1/32 (see kParses), and that value shows "1/32", while "1/4" is the
// text at 0.5.
TEST(ValueTexts, ParsedNoteShowsItsIndexNotItsName) {
    ControllerFixture f;
    std::u16string typed = utf16("1/4");
    ParamValue value = 0;
    ASSERT_EQ(f.controller->getParamValueByString(17, reinterpret_cast<TChar*>(typed.data()), value), kResultOk);
    EXPECT_EQ(f.text(17, value), "1/32");
}

TEST(ValueTexts, NonAsciiTextIsHandled) {
    ControllerFixture f;
    // A surrogate pair comes before "42" and a lone low surrogate after it. The parse must still
    // find 42 and give the same value as the controller's own table.
    const char16_t typed[] = {0xD800, 0xDC00, u'4', u'2', 0xDFFF, 0};
    ParamValue value = 0;
    EXPECT_EQ(f.controller->getParamValueByString(3, reinterpret_cast<TChar*>(const_cast<char16_t*>(typed)), value),
              kResultOk);
    EXPECT_NEAR(value, controllerParameterTable.toNormalized(3, 42.0f), 1e-6);
    // A null string is refused.
    EXPECT_EQ(f.controller->getParamValueByString(3, nullptr, value), kResultFalse);
}

TEST(ValueTexts, EveryTextFitsItsBuffer) {
    ControllerFixture f;
    // Every id in kTexts is covered, plus 5, 20 and 24, at values far outside 0..1 as well as
    // inside it.
    for (ParamID id : {3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 15u, 17u, 19u, 20u, 22u, 24u, 25u})
        for (double x : {-1e30, -1.0, 0.0, 0.25, 1.0, 2.0, 1e30}) {
            const std::string text = f.text(id, x);
            EXPECT_FALSE(text.empty());
            // The texts must stay well under String128's capacity, within 31 characters.
            EXPECT_LT(text.size(), 32u);
        }
}

} // namespace
