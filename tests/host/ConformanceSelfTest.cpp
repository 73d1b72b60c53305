// The conformance checks catch real faults: a small echo bundle built here is clean by
// default (every check passes) and carries one fault at a time on request, which its check
// must report.
#include "tests/host/Conformance.h"
#include "tests/host/LoadedBundle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace vst3host;

namespace {

// Each test loads the faulty effect bundle, and the environment variable picks which single fault
// it shows.
class FaultyEffectBundle : public LoadedBundle {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(loadBundle(FAULTY_EFFECT_BUNDLE));
    }
    // Clearing the variable keeps one test's fault from reaching the next test.
    void TearDown() override { ::unsetenv("FAULTY_EFFECT_FAULT"); }

    // The variable is set before the check runs, and the overwrite flag replaces any value left by
    // an earlier call.
    Findings run(const std::string& check, const char* fault) {
        ::setenv("FAULTY_EFFECT_FAULT", fault, 1);
        // No class ID is given, so the check falls back to the first audio module class.
        return runConformanceCheck(check, ConformanceTarget{*module, *host});
    }
};

TEST_F(FaultyEffectBundle, WithoutFaultEveryCheckPasses) {
    for (const auto& check : conformanceChecks()) {
        const Findings findings = run(check.name, "None");
        EXPECT_TRUE(findings.passed()) << check.name << ":\n" << findings.report();
    }
}

// This test checks the "Single Gain" class by its ID and never sets the fault variable.
TEST_F(FaultyEffectBundle, SingleComponentPassesEveryCheck) {
    const ClassInfo* single = module->findClassNamed("Single Gain");
    ASSERT_NE(single, nullptr);
    for (const auto& check : conformanceChecks()) {
        const Findings findings = runConformanceCheck(check.name, ConformanceTarget{*module, *host, &single->cid});
        EXPECT_TRUE(findings.passed()) << check.name << ":\n" << findings.report();
    }
}

TEST_F(FaultyEffectBundle, UnknownCheckIsAFailure) { EXPECT_FALSE(run("NoSuchCheck", "None").passed()); }

struct FaultCase {
    const char* fault;
    const char* check;
};

class FaultIsCaught : public FaultyEffectBundle, public ::testing::WithParamInterface<FaultCase> {};

// Both directions are needed: the check must fail with the fault and pass without it, so a check
// that always fails cannot pass this test.
TEST_P(FaultIsCaught, ByItsCheck) {
    const FaultCase& c = GetParam();
    const Findings findings = run(c.check, c.fault);
    EXPECT_FALSE(findings.passed()) << c.check << " did not catch the fault " << c.fault;
    EXPECT_TRUE(run(c.check, "None").passed()) << c.check << " fails without the fault";
}

// One fault may be listed against several checks, as `FailsSecondActivation` is for
// `StateTransitions` and `SuspendResume`.
const FaultCase kFaultCases[] = {
    {"BadBusIndex", "BusScan"},
    {"ArrangementMismatch", "BusConsistency"},
    {"DuplicateIds", "ParameterScan"},
    {"TwoBypass", "ParameterScan"},
    {"DefaultOutOfRange", "ParameterScan"},
    {"FailsReinitialize", "TerminateInitialize"},
    {"FailsSecondActivation", "StateTransitions"},
    {"FailsSecondActivation", "SuspendResume"},
    {"SilenceFlagLies", "SilenceProcessing"},
    {"FailsFlush", "Flush"},
    {"NanOnSmallBlocks", "VariableBlockSizes"},
    {"RejectsOddRate", "SampleRates"},
    {"ForgetsBypass", "BypassPersistence"},
    {"ChokesOnDenseAutomation", "Automation"},
    {"ShortTail", "Tail"},
    {"OverwritesInput", "InputsNotOverwritten"},
    {"NeedsContext", "TempoAndTransport"},
};

INSTANTIATE_TEST_SUITE_P(Faults, FaultIsCaught, ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<FaultCase>& param) {
                             // Test names join fault and check, for example
                             // `FailsSecondActivation_SuspendResume`, so each pair gets a distinct
                             // name.
                             return std::string(param.param.fault) + "_" + param.param.check;
                         });

} // namespace
