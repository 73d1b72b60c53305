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

struct HostileEntry
{
    const char* name;
    int entry;      // the entry spoiled in a stored state
    float stored;
    float cleaned;  // what the processor holds and runs instead
    float tolerance;
};

void PrintTo(const HostileEntry& c, std::ostream* out) { *out << c.name; }

class HostileStateEntry : public BundleTest, public ::testing::WithParamInterface<HostileEntry>
{
protected:
    // As a DAW restores a project: the processor's state, then the same bytes to the controller.
    void restoreBothSides(const StateImage& image)
    {
        MemoryStream stream;
        ASSERT_TRUE(writeStateStream(&stream, image));
        vst3host::SavedState saved;
        saved.component.assign(stream.getData(), stream.getData() + stream.getSize());
        ASSERT_EQ(instance->restoreState(saved), kResultOk);
    }

    // Every value parameter shows the value the processor runs (texts of unregistered ids are empty).
    void expectControllerShowsWhatTheProcessorRuns(const char* when)
    {
        const StateImage image = stateImage();
        const int setOffset = selectsSetB(image[kAB]) ? kSetBOffset : 0;
        for (int32 id = 0; id < kValueSlotCount; ++id) {
            const float runs = image[id < kFirstSetSlot ? id : id + setOffset];
            const double shown = instance->controller()->getParamNormalized(static_cast<ParamID>(id));
            EXPECT_EQ(instance->parameterValueText(static_cast<ParamID>(id), shown),
                      instance->parameterValueText(static_cast<ParamID>(id), runs))
                << when << ", id " << id;
        }
    }
};

TEST_P(HostileStateEntry, IsCleanedAndShownAsTheProcessorRunsIt)
{
    StateImage image = distinctImage();
    image[GetParam().entry] = GetParam().stored;
    restoreBothSides(image);
    expectControllerShowsWhatTheProcessorRuns("restored");

    for (int i = 0; i < 12; ++i) {  // blocks run and the controller mirrors the processor
        runBlock();
        host->runLoop().advance(10);
    }
    const StateImage cleaned = stateImage();
    EXPECT_NEAR(cleaned[GetParam().entry], GetParam().cleaned, GetParam().tolerance);
    for (float value : cleaned)
        EXPECT_FALSE(std::isnan(value));
    EXPECT_TRUE(instance->outputs().allFinite(kBlockSize));
    expectControllerShowsWhatTheProcessorRuns("after the mirror");
}

INSTANTIATE_TEST_SUITE_P(Entries, HostileStateEntry, ::testing::Values(
    HostileEntry{"DecayTimeNaN", kDecayTime, kNaN, kDefaults[kDecayTime], 1e-6f},
    HostileEntry{"WetnessInfinity", 5, kInf, 1.0f, 0.0f},
    HostileEntry{"RoomSizeNegative", 6, -3.0f, 0.0f, 0.0f},
    HostileEntry{"FreezeLevelNaN", 29, kNaN, -1.0f, 0.0f},
    HostileEntry{"SetBDecayMinusInfinity", kDecayTime + kSetBOffset, -kInf, 0.0f, 0.0f},
    HostileEntry{"FreezeHiLoNaN", 26, kNaN, 1.0f, 0.0f},   // the table default: "Yes"
    HostileEntry{"SelectorNaN", kAB, kNaN, 0.0f, 0.0f}),   // set A
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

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

// A host saves the project and then loads another one, both between two blocks: the values
// as they were saved are what an undo after the load returns to.
TEST_F(BundleTest, UndoAfterSavingThenLoadingReturnsToTheSavedValues)
{
    send(kDecayTime, 0.7);
    StateImage image = stateImage();
    image[kDecayTime] = 0.2f;
    ASSERT_EQ(restoreImage(image), kResultOk);
    runBlock();
    EXPECT_FLOAT_EQ(activeValue(kDecayTime), 0.2f);
    send(43 /* Undo */, 1.0);
    EXPECT_FLOAT_EQ(activeValue(kDecayTime), 0.7f);
}

}  // namespace
}  // namespace bundletest
