// The stored processor state through the host: its layout and defaults, the round trip, the
// selection of the active set, and restoring while blocks run.
#include "tests/processor/BundleFixture.h"

#include "processor/StateStream.h"
#include "tests/processor/RefusingStream.h"

#include "public.sdk/source/common/memorystream.h"

#include <cmath>
#include <limits>
#include <vector>

namespace bundletest {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The normalised default of every value id 0..32.
const float kDefaults[kValueSlotCount] = {
    0.0f, 0.0f, 0.0f, 0.172172f, 0.375f, 0.15f, 0.594999f, 0.232990f, 0.291687f, 1.0f, 0.3f,
    0.5f, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, -kInf, 0.5f, 0.0f,
    0.0f, 0.0f, 0.5f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f, -1.0f, 0.0f, 0.0f};

constexpr int32 kDecayTime = 4;
constexpr int32 kAB = 0;

void expectDefault(float value, int32 id)
{
    if (std::isinf(kDefaults[id]))
        EXPECT_EQ(value, kDefaults[id]) << "id " << id;
    else
        EXPECT_NEAR(value, kDefaults[id], 1e-5f) << "id " << id;
}

TEST_F(BundleTest, FreshStateHoldsTheDefaultsInBothSets)
{
    const StateImage image = stateImage();
    for (int32 id = 0; id < kValueSlotCount; ++id)
        expectDefault(image[id], id);
    for (int32 id = kFirstSetSlot; id < kValueSlotCount; ++id)
        expectDefault(image[id + kSetBOffset], id);
}

StateImage distinctImage()
{
    StateImage image{};
    for (int entry = 0; entry < kStateEntries; ++entry)
        image[entry] = static_cast<float>(entry % 17) / 17.0f;
    image[0] = 0.0f;
    image[25] = 0.0f;     // freeze off in both sets: the stored levels stay as they are
    image[25 + kSetBOffset] = 0.0f;
    image[29] = 0.0032f;  // a stored freeze level is a raw energy
    image[30] = -1.0f;
    image[60] = -1.0f;
    image[61] = -1.0f;
    return image;
}

TEST_F(BundleTest, StateRoundTripsWhileProcessing)
{
    const StateImage image = distinctImage();
    ASSERT_EQ(restoreImage(image), kResultOk);
    EXPECT_EQ(stateImage(), image);  // before the next block
    runBlock();
    EXPECT_EQ(stateImage(), image);  // and after it was applied
}

TEST_F(BundleTest, StateRoundTripsWhenInactive)
{
    instance->stopProcessing();
    const StateImage image = distinctImage();
    ASSERT_EQ(restoreImage(image), kResultOk);
    EXPECT_EQ(stateImage(), image);
}

struct StreamCase
{
    int bytes;
    tresult expected;
};

class StateStreamLength : public BundleTest, public ::testing::WithParamInterface<StreamCase>
{};

TEST_P(StateStreamLength, ShortStreamsChangeNothing)
{
    const StateImage before = stateImage();
    MemoryStream full;
    writeStateStream(&full, distinctImage());
    std::vector<char> bytes(full.getData(), full.getData() + full.getSize());
    bytes.resize(static_cast<size_t>(GetParam().bytes), 0);
    MemoryStream stream(bytes.data(), static_cast<TSize>(bytes.size()));
    EXPECT_EQ(component().setState(&stream), GetParam().expected);
    runBlock();
    EXPECT_EQ(stateImage(), GetParam().expected == kResultOk ? distinctImage() : before);
}

INSTANTIATE_TEST_SUITE_P(Lengths, StateStreamLength, ::testing::Values(
    StreamCase{0, kResultFalse}, StreamCase{255, kResultFalse}, StreamCase{256, kResultOk},
    StreamCase{300, kResultOk}));

TEST_F(BundleTest, NullStreamsAreRefused)
{
    EXPECT_EQ(component().setState(nullptr), kResultFalse);
    EXPECT_EQ(component().getState(nullptr), kResultFalse);
}

TEST_F(BundleTest, SavingReportsAStreamThatRefusesTheWrite)
{
    for (bool active : {true, false}) {
        if (!active)
            instance->stopProcessing();
        testsupport::RefusingStream full(100);
        EXPECT_EQ(component().getState(&full), kResultFalse) << "active " << active;
        testsupport::RefusingStream roomy(kStateBytes);
        EXPECT_EQ(component().getState(&roomy), kResultOk) << "active " << active;
    }
}

TEST_F(BundleTest, HostileValuesInAStateAreCleaned)
{
    StateImage image = distinctImage();
    image[kDecayTime] = kNaN;
    image[5] = kInf;
    image[6] = -3.0f;
    image[29] = kNaN;
    image[4 + kSetBOffset] = -kInf;
    ASSERT_EQ(restoreImage(image), kResultOk);
    for (int i = 0; i < 8; ++i)
        runBlock();
    const StateImage cleaned = stateImage();
    EXPECT_NEAR(cleaned[kDecayTime], kDefaults[kDecayTime], 1e-6f);
    EXPECT_EQ(cleaned[5], 1.0f);
    EXPECT_EQ(cleaned[6], 0.0f);
    EXPECT_EQ(cleaned[29], -1.0f);
    EXPECT_EQ(cleaned[4 + kSetBOffset], 0.0f);
    for (float value : cleaned)
        EXPECT_FALSE(std::isnan(value));
    EXPECT_TRUE(instance->outputs().allFinite(kBlockSize));
}

struct SelectorCase
{
    float selector;
    bool setB;
};

class StateSelector : public BundleTest, public ::testing::WithParamInterface<SelectorCase>
{};

TEST_P(StateSelector, SelectsTheActiveSet)
{
    StateImage image = stateImage();
    image[kAB] = GetParam().selector;
    ASSERT_EQ(restoreImage(image), kResultOk);
    send(kDecayTime, 0.8);
    const StateImage after = stateImage();
    const int changed = GetParam().setB ? kDecayTime + kSetBOffset : kDecayTime;
    const int untouched = GetParam().setB ? kDecayTime : kDecayTime + kSetBOffset;
    EXPECT_FLOAT_EQ(after[changed], 0.8f);
    EXPECT_FLOAT_EQ(after[untouched], kDefaults[kDecayTime]);
}

INSTANTIATE_TEST_SUITE_P(Selector, StateSelector, ::testing::Values(
    SelectorCase{0.0f, false}, SelectorCase{0.4999f, false}, SelectorCase{0.5f, true},
    SelectorCase{1.0f, true}));

TEST_F(BundleTest, UndoAfterRestoringReturnsToTheValuesBeforeTheLoad)
{
    StateImage image = stateImage();
    image[kDecayTime] = 0.9f;
    ASSERT_EQ(restoreImage(image), kResultOk);
    runBlock();
    send(43 /* Undo */, 1.0);
    EXPECT_NEAR(activeValue(kDecayTime), kDefaults[kDecayTime], 1e-6f);
}

}  // namespace
}  // namespace bundletest
