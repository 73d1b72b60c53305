// The compiled-in table: 72 PNG resources, 36 pictures each with a twin exactly twice the size,
// the frame layouts the editor's views rely on, every entry decodable.

#include "tests/resources/DecodedPicture.h"

#include "resources/EditorBitmaps.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace {

using bitmap_test::DecodedPicture;

struct Expected
{
    // Stored in lower or mixed case; resourceName upper-cases it.
    const char* path;  // the description's "path" without ".png"
    int width;         // single resolution
    int frameHeight;
    // Frames are stacked vertically, so the picture is frameHeight * frames pixels high.
    int frames;
};

// Sizes and frame layouts as the editor's views use them.
const Expected kPictures[] = {
    {"knob3", 60, 60, 136},         {"knob_mini", 32, 32, 136},    {"background", 564, 475, 1},
    {"splash", 564, 475, 1},        {"bypass", 56, 20, 2},         {"freeze_hi_lo", 40, 35, 2},
    {"wet_only", 40, 35, 2},        {"keep_echos", 40, 35, 2},     {"presets_bg", 125, 20, 1},
    {"sync", 40, 20, 2},            {"room_tone", 65, 20, 2},      {"freeze_mode", 130, 40, 4},
    {"freeze_knob", 20, 20, 4},     {"note", 22, 22, 1},           {"ms", 22, 22, 1},
    {"S", 20, 20, 2},               {"about", 56, 20, 1},          {"vu_blue", 16, 445, 1},
    {"vu_light_blue", 16, 445, 1},  {"vu_green", 16, 445, 1},      {"vu_light_green", 16, 445, 1},
    {"slider_flut", 135, 30, 1},    {"slider_flut_handle", 20, 30, 1}, {"slider_time", 40, 183, 1},
    {"slider_time_handle", 40, 16, 1}, {"slider_wet", 40, 183, 1}, {"slider_wet_handle", 40, 16, 1},
    {"pre_bg", 40, 20, 1},          {"prev", 20, 20, 2},           {"next", 20, 20, 2},
    {"undo", 20, 20, 2},            {"redo", 20, 20, 2},           {"A", 20, 20, 2},
    {"B", 20, 20, 2},               {"copyToA", 20, 20, 2},        {"copyToB", 20, 20, 2},
};

std::string upper(std::string text)
{
    // The cast to unsigned char is needed because std::toupper is undefined for negative char
    // values.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string resourceName(const Expected& picture, int scale)
{
    // The suffix is upper-cased too: "knob3" at scale 2 becomes "KNOB3_2X.PNG". Any scale other
    // than 2 gets no suffix.
    return upper(std::string(picture.path) + (scale == 2 ? "_2x" : "") + ".png");
}

class EditorBitmapTable : public ::testing::TestWithParam<Expected>
{};

TEST(EditorBitmapTableNames, HoldsExactlyTheSeventyTwoPicturesByUpperCaseName)
{
    std::set<std::string> expected;
    for (const Expected& picture : kPictures)
        for (int scale : {1, 2})
            expected.insert(resourceName(picture, scale));
    // 36 pictures at two scales give 72 names. A smaller set means two paths in kPictures collide
    // once upper-cased.
    ASSERT_EQ(expected.size(), 72u);

    std::set<std::string> names;
    ASSERT_EQ(kEditorBitmapCount, 72u);
    for (std::size_t i = 0; i < kEditorBitmapCount; ++i) {
        const std::string name = kEditorBitmaps[i].name;
        // Each stored name must already be upper case, because lookups use the upper-cased form.
        EXPECT_EQ(name, upper(name));
        // The insert's second member is false for a name that is already present, so this catches
        // duplicates in the table.
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
    }
    // Set equality fails on a missing name as well as on an extra one.
    EXPECT_EQ(names, expected);
}

TEST_P(EditorBitmapTable, SingleHasTheViewsFrameLayoutAndDoubleIsExactlyTwice)
{
    const Expected& picture = GetParam();
    const DecodedPicture single(resourceName(picture, 1), 1);
    const DecodedPicture twice(resourceName(picture, 2), 2);
    ASSERT_TRUE(single.valid()) << resourceName(picture, 1) << " does not decode";
    ASSERT_TRUE(twice.valid()) << resourceName(picture, 2) << " does not decode";

    EXPECT_EQ(single.width(), picture.width);
    // For knob3 the single picture is 60 * 136 = 8160 pixels high.
    EXPECT_EQ(single.height(), picture.frameHeight * picture.frames);
    EXPECT_EQ(twice.width(), 2 * single.width());
    EXPECT_EQ(twice.height(), 2 * single.height());
    // The same number of frames: each double frame is twice a single one.
    EXPECT_EQ(twice.height() % (2 * picture.frameHeight), 0);
    EXPECT_EQ(twice.height() / (2 * picture.frameHeight), picture.frames);
}

INSTANTIATE_TEST_SUITE_P(AllPictures, EditorBitmapTable, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<Expected>& param) {
                             // gtest parameter names may hold only letters, digits and
                             // underscores, so every other character is replaced.
                             std::string name = param.param.path;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
