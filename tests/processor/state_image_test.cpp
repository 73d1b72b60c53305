// Cleaning a stored state: whatever a project file holds, the image that reaches the
// processor holds only values its slots can take.
#include "processor/StateImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Steinberg::Vst;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct SlotCase
{
    int id;
    float stored;
    float defaultValue;
    float expected;
};

class CleanSlot : public ::testing::TestWithParam<SlotCase>
{};

TEST_P(CleanSlot, GivesAValueTheSlotCanHold)
{
    const SlotCase c = GetParam();
    const float cleaned = cleanSlotValue(c.id, c.stored, c.defaultValue);
    if (std::isinf(c.expected))
        EXPECT_EQ(cleaned, c.expected);
    else
        EXPECT_FLOAT_EQ(cleaned, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Slots, CleanSlot, ::testing::Values(
    SlotCase{0, kNaN, 0.0f, 0.0f},                 // A/B selector
    SlotCase{1, 7.0f, 0.0f, 1.0f},                 // Bypass
    SlotCase{4, kNaN, 0.375f, 0.375f},             // Decay Time: NaN takes the default
    SlotCase{4, -kInf, 0.375f, 0.0f},
    SlotCase{4, kInf, 0.375f, 1.0f},
    SlotCase{4, 0.7f, 0.375f, 0.7f},               // in range: untouched
    SlotCase{16, 5.0f, 0.0f, 1.0f},                // note index stays within the note list
    SlotCase{25, -3.0f, 0.0f, 0.0f},               // freeze mode stays within 0..3
    SlotCase{3, 1000.0f / 999.0f, 0.172172f, 1000.0f / 999.0f},  // Next Room beyond 999
    SlotCase{3, -1.0f / 999.0f, 0.172172f, -1.0f / 999.0f},      // Previous Room at 0
    SlotCase{3, kInf, 0.172172f, kMaxRoomShapeNormalized},
    SlotCase{3, -5.0f, 0.172172f, kMinRoomShapeNormalized},
    SlotCase{19, -kInf, -kInf, -kInf},             // Flutter Time off keeps its encoding
    SlotCase{19, kNaN, -kInf, -kInf},
    SlotCase{19, kInf, -kInf, 1.0f},
    SlotCase{29, 0.0032f, -1.0f, 0.0032f},         // a stored freeze level is kept
    SlotCase{29, kNaN, -1.0f, kNoFreezeReference},
    SlotCase{30, kInf, -1.0f, kNoFreezeReference},
    SlotCase{30, -0.5f, -1.0f, kNoFreezeReference}));

std::array<float, kValueSlotCount> sampleDefaults()
{
    std::array<float, kValueSlotCount> defaults{};
    for (int id = 0; id < kValueSlotCount; ++id)
        defaults[id] = 0.01f * static_cast<float>(id);
    defaults[FlutterTime] = -kInf;
    defaults[FreezeFeedbackRef] = kNoFreezeReference;
    defaults[FreezeWetRef] = kNoFreezeReference;
    return defaults;
}

TEST(StateImage, DefaultImageRepeatsSetAInSetB)
{
    const auto defaults = sampleDefaults();
    const StateImage image = defaultStateImage(defaults);
    for (int id = 0; id < kValueSlotCount; ++id)
        EXPECT_EQ(image[id], defaults[id]) << "id " << id;
    for (int id = kFirstSetSlot; id < kValueSlotCount; ++id)
        EXPECT_EQ(image[id + kSetBOffset], defaults[id]) << "set B id " << id;
}

TEST(StateImage, CleaningUsesTheDefaultOfTheEntrysIdInEitherSet)
{
    const auto defaults = sampleDefaults();
    StateImage image = defaultStateImage(defaults);
    image[5] = kNaN;                    // set A, id 5
    image[5 + kSetBOffset] = kNaN;      // set B, id 5
    image[30 + kSetBOffset] = kNaN;     // set B freeze level
    cleanStateImage(image, defaults);
    EXPECT_FLOAT_EQ(image[5], defaults[5]);
    EXPECT_FLOAT_EQ(image[5 + kSetBOffset], defaults[5]);
    EXPECT_EQ(image[30 + kSetBOffset], kNoFreezeReference);
    for (float value : image)
        EXPECT_FALSE(std::isnan(value));
}

TEST(StateImage, SelectorPicksSetBFromOneHalf)
{
    EXPECT_TRUE(selectsSetB(0.5f));
    EXPECT_FALSE(selectsSetB(0.4999f));
    EXPECT_FALSE(selectsSetB(kNaN));
}

}  // namespace
