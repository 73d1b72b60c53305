// The host-facing parameter set: order, titles, steps, flags, defaults and start texts.
#include "ControllerTestSupport.h"

#include "processor/EditorEditMessage.h"
#include "processor/ParameterTable.h"
#include "processor/StateImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using testing_support::ControllerFixture;

namespace {

// The flag every automatable row carries.
constexpr int32 A = ParameterInfo::kCanAutomate;
// The flag pair every meter row carries.
constexpr int32 Meter = ParameterInfo::kIsReadOnly | ParameterInfo::kIsHidden;

// One expected registration for a parameter, with its values as the host's ParameterInfo should
// give them.
struct Row {
    // The index passed to getParameterInfo, which differs from the id for most rows.
    int32 position;
    ParamID id;
    const char* title;
    // 0 for a continuous value, n for a list of n + 1 entries (for example, 27 for Load Preset).
    int32 steps;
    int32 flags;
    double defaultValue;  // what a reset to default gives
    // Null where the test does not check the text at the start value.
    const char* startText;
};

// Every parameter reports its start value, what a fresh processor plays, as its default, so a
// reset returns it there.
const Row kRows[] = {
    {0, 0, "AB", 1, 0, 0, "A"},
    {1, 1, "Bypass", 1, A | ParameterInfo::kIsBypass, 0, "No"},
    {2, 4, "Decay Time", 0, A, 0.375, "1.00"},
    {3, 5, "Acoust Wetness", 0, A, 0.15, "15"},
    {4, 24, "Dry/Wet", 0, A, 0.5, "50"},
    {5, 18, "Predelay Sync", 1, A, 0, "No"},
    {6, 15, "Predelay Time", 0, A, 0, "auto"},
    {7, 16, "Predelay Notes Menu", 32, 0, 0, "auto"},
    {8, 17, "Predelay Notes", 0, A, 0, "auto"},
    {9, 6, "Room Size", 0, A, 0.594999, "8.0"},
    {10, 3, "Room Shape", 0, A, 0.172172, "172"},
    {11, 32, "Hi/Lo Mode", 1, A, 0, "Room"},
    {12, 8, "Hi Decay Freq", 0, A, 0.291687, "150"},
    {13, 10, "Hi Decay Rate", 0, A, 0.3, "30"},
    {14, 7, "Lo Decay Freq", 0, A, 0.232990, "100"},
    {15, 9, "Lo Decay Rate", 0, A, 1.0, "off"},
    {16, 23, "Flutter Sync", 1, A, 0, "No"},
    {17, 19, "Flutter Time", 0, A, 0, "off"},
    {18, 21, "Flutter Notes Menu", 32, 0, 0, "off"},
    {19, 22, "Flutter Notes", 0, A, 0, "off"},
    {20, 20, "Flutter Persist", 0, A, 0.5, "50"},
    {21, 12, "Speakers", 0, A, 0.5, "100"},
    {22, 11, "Headphones", 0, A, 0.5, "100"},
    {23, 25, "Freeze Mode", 0, A, 0, "Off"},
    {24, 26, "Freeze Hi/Lo", 1, A, 1, "Yes"},  // what a fresh processor plays
    {25, 28, "Freeze Echos", 1, A, 0, "No"},
    {26, 27, "Freeze Wet Only", 1, A, 0, "No"},
    {27, 13, "Output Gain", 0, A, 0.5, "0.0"},
    {28, 31, "Load Preset", 27, 0, 0, "Default"},
    {29, 35, "Freeze Off", 1, 0, 0, nullptr},
    {30, 36, "Freeze Sust", 1, 0, 0, nullptr},
    {31, 37, "Freeze Add", 1, 0, 0, nullptr},
    {32, 38, "Freeze Repl", 1, 0, 0, nullptr},
    {33, 39, "Next Preset", 1, 0, 0, nullptr},
    {34, 40, "Previous Preset", 1, 0, 0, nullptr},
    {35, 41, "Next Room", 1, 0, 0, nullptr},
    {36, 42, "Previous Room", 1, 0, 0, nullptr},
    {37, 43, "Undo", 1, 0, 0, nullptr},
    {38, 44, "Redo", 1, 0, 0, nullptr},
    {39, 45, "Paste", 1, 0, 0, nullptr},
    {40, 50, "~Input L2", 0, Meter, 0, nullptr},
    {41, 51, "~Input R2", 0, Meter, 0, nullptr},
    {42, 52, "~Output L2", 0, Meter, 0, nullptr},
    {43, 53, "~Output R2", 0, Meter, 0, nullptr},
    {44, 46, "~Input L", 0, Meter, 0, nullptr},
    {45, 47, "~Input R", 0, Meter, 0, nullptr},
    {46, 48, "~Output L", 0, Meter, 0, nullptr},
    {47, 49, "~Output R", 0, Meter, 0, nullptr},
};

// Truncates each UTF-16 unit to a char up to the terminator, so it is right only for ASCII titles.
std::string narrow(const String128 text) {
    std::string out;
    for (int i = 0; text[i] != 0; ++i) out.push_back(static_cast<char>(text[i]));
    return out;
}

} // namespace

// The count of 48 matches the 48 rows of kRows, positions 0 to 47. Each row's position must give
// back its id, title, step count and flags, an empty unit string, the root unit and the default.
TEST(ControllerParameters, RegistersTheHostSetInOrder) {
    ControllerFixture f;
    ASSERT_EQ(f.controller->getParameterCount(), 48);
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.title);
        ParameterInfo info{};
        ASSERT_EQ(f.controller->getParameterInfo(row.position, info), kResultOk);
        EXPECT_EQ(info.id, row.id);
        EXPECT_EQ(narrow(info.title), row.title);
        EXPECT_EQ(narrow(info.units), "");
        EXPECT_EQ(info.stepCount, row.steps);
        EXPECT_EQ(info.flags, row.flags);
        EXPECT_EQ(info.unitId, kRootUnitId);
        EXPECT_NEAR(info.defaultNormalizedValue, row.defaultValue, 1e-5);
        if (row.startText) {
            // The text is read at the controller's current value, which in a fresh fixture is the
            // start value, so the start text also checks that the default holds.
            EXPECT_EQ(f.text(row.id, f.value(row.id)), row.startText);
        }
    }
}

// Hosts may keep only automatable and read-only parameters: exactly the others reach the
// processor from the editor by message.
TEST(ControllerParameters, EditsTravelByMessageForExactlyTheParametersHostsNeedNotTake) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.title);
        // Rows with no flags (A/B, the notes menus, Load Preset and ids 35 to 45) are the ones
        // that must travel by message. Automatable rows and the read-only meters must not.
        const bool hostsTakeIt = row.flags & (ParameterInfo::kCanAutomate | ParameterInfo::kIsReadOnly);
        EXPECT_EQ(EditorEditMessage::travelsByMessage(static_cast<int32>(row.id)), !hostsTakeIt);
    }
}

// A fresh controller's current value must already equal each row's default.
TEST(ControllerParameters, ResetToDefaultKeepsTheStartValue) {
    ControllerFixture f;
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.title);
        EXPECT_NEAR(f.value(row.id), row.defaultValue, 1e-5);
    }
}

TEST(ControllerParameters, ProcessorOnlySlotsAreNotRegistered) {
    ControllerFixture f;
    // None of these ids appears in kRows. 54 lies just above the highest meter id, 53. Every call
    // must be refused, and the value must read 0.
    for (ParamID id : {2u, 14u, 29u, 30u, 33u, 34u, 54u}) {
        SCOPED_TRACE(id);
        String128 text{};
        ParamValue value = 0;
        // A null-terminated "1", so the parse itself would succeed if the id were registered.
        TChar typed[] = {u'1', 0};
        EXPECT_EQ(f.controller->getParamStringByValue(id, 0.5, text), kResultFalse);
        EXPECT_EQ(f.controller->getParamValueByString(id, typed, value), kResultFalse);
        EXPECT_EQ(f.controller->setParamNormalized(id, 0.5), kResultFalse);
        EXPECT_EQ(f.controller->getParamNormalized(id), 0.0);
    }
}

TEST(ControllerParameters, ListEntries) {
    ControllerFixture f;
    // On a 32-step list, 16/32 selects entry 16.
    EXPECT_EQ(f.text(16, 16.0 / 32), "1/4");
    EXPECT_EQ(f.text(21, 1.0), "1/2");
    // On Load Preset's 27 steps, 11/27 selects entry 11.
    EXPECT_EQ(f.text(31, 11.0 / 27), "1/4 Note Echos");
    EXPECT_EQ(f.text(31, 1.0), "Colossal Echo");
    EXPECT_EQ(f.text(0, 1.0), "B");
    EXPECT_EQ(f.text(32, 1.0), "Tone");
}

// Between its steps a list shows the entry the processor runs: the table's law on the value as
// the processor receives it (a 32-bit float), and for A/B the processor's choice of set.
TEST(ControllerParameters, ListsShowTheEntryTheProcessorRunsForEveryValue) {
    ControllerFixture f;
    const ParameterTable processorTable;
    // The processor receives a 32-bit float, so the value is rounded to float first. A/B uses the
    // processor's choice of set, and every other id uses the processor table's law.
    const auto runs = [&](ParamID id, double value) {
        const float received = static_cast<float>(value);
        if (id == AB) return Steinberg::Vst::selectsSetB(received) ? 1.0 : 0.0;
        return static_cast<double>(processorTable.toPlain(static_cast<int32>(id), received));
    };
    std::vector<double> values;
    // 20001 evenly spaced values from 0 to 1.
    for (int k = 0; k <= 20000; ++k) values.push_back(k / 20000.0);
    for (int steps : {1, 27, 32}) {  // either side of every step and of every half step
        for (int k = 0; k <= 2 * steps; ++k) {
            // Steps from 0 to 1 in half steps; with 27 steps, k = 1 gives 1/54. Neighbours are
            // taken in both double and float precision, because rounding to float can carry a
            // value across a boundary.
            const double at = k / (2.0 * steps);
            values.push_back(std::nextafter(at, 0.0));
            values.push_back(std::nextafter(at, 1.0));
            values.push_back(std::nextafter(static_cast<float>(at), 0.0f));
            values.push_back(std::nextafter(static_cast<float>(at), 1.0f));
        }
    }
    // These are the stepped parameters except ids 35 to 45.
    for (ParamID id : {0u, 1u, 16u, 18u, 21u, 23u, 26u, 27u, 28u, 31u, 32u}) {
        SCOPED_TRACE(id);
        int mismatches = 0;
        for (double value : values) {
            // Only values inside 0..1 are compared.
            if (value < 0.0 || value > 1.0) continue;
            // Only the first three mismatches per id are printed, while the count still covers
            // every value.
            if (f.controller->normalizedParamToPlain(id, value) != runs(id, value) && ++mismatches <= 3)
                ADD_FAILURE() << "value " << value << " shows entry " << f.controller->normalizedParamToPlain(id, value)
                              << ", the processor runs " << runs(id, value);
        }
        EXPECT_EQ(mismatches, 0);
    }
    // 0.49 lies at 15.68 of 32 steps. The entry shown is not entry 16 ("1/4"), so the text follows
    // the processor's law rather than rounding to the nearer step.
    EXPECT_EQ(f.text(16, 0.49), "7/32");               // automated Predelay Notes between steps
    // 0.98 × 27 = 26.46 shows entry 26. 0.99 × 27 = 26.73 already shows the last entry, the same
    // text as at 1.0.
    EXPECT_EQ(f.text(31, 0.98), "Diffussive Delay");   // preset 26 is what loads
    EXPECT_EQ(f.text(31, 0.99), "Colossal Echo");
}

TEST(ControllerParameters, OutOfRangeIndexIsRefused) {
    ControllerFixture f;
    ParameterInfo info{};
    // 48 is one past the last index, and a negative index is refused the same way.
    EXPECT_EQ(f.controller->getParameterInfo(48, info), kResultFalse);
    EXPECT_EQ(f.controller->getParameterInfo(-1, info), kResultFalse);
}

// A second initialize must leave the registered set at 48, not add the rows again.
TEST(ControllerParameters, SecondInitializeDoesNotRegisterTwice) {
    ControllerFixture f;
    f.controller->initialize(nullptr);
    EXPECT_EQ(f.controller->getParameterCount(), 48);
}
