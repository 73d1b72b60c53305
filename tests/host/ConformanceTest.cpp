// Runs every conformance check on one bundle as its own test. The bundle and the checks it
// is known to fail (each with the reason) come from the generated configuration of the
// executable (add_vst3_conformance_test in CMake). A check listed as a known deviation must
// still fail: when the bundle is mended, the test says so and the entry is removed.
#include "tests/host/Conformance.h"
#include "tests/host/ConformanceConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>

using namespace vst3host;

namespace {

const KnownDeviation* deviationFor(const std::string& check) {
    for (const auto& deviation : conformanceDeviations())
        if (check == deviation.check)
            return &deviation;
    return nullptr;
}

class Conformance : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() {
        std::string error;
        module = BundleModule::load(conformanceBundlePath(), error).release();
        loadError = error;
        host = new HostContext();
    }
    static void TearDownTestSuite() {
        host->release();
        host = nullptr;
        delete module;
        module = nullptr;
    }

    static BundleModule* module;
    static HostContext* host;
    static std::string loadError;
};

BundleModule* Conformance::module = nullptr;
HostContext* Conformance::host = nullptr;
std::string Conformance::loadError;

TEST_P(Conformance, Check) {
    ASSERT_NE(module, nullptr) << "cannot load " << conformanceBundlePath() << ": " << loadError;
    const std::string& name = GetParam();
    const Findings findings = runConformanceCheck(name, ConformanceTarget{*module, *host});
    if (const KnownDeviation* deviation = deviationFor(name)) {
        RecordProperty("known_deviation", deviation->reason);
        EXPECT_FALSE(findings.passed()) << name << " is listed as a known deviation (" << deviation->reason
                                        << ") but now passes: remove it from the list";
        std::cout << "known deviation of " << conformanceBundlePath() << ": " << deviation->reason << "\n"
                  << findings.report();
        return;
    }
    EXPECT_TRUE(findings.passed()) << conformanceBundlePath() << " fails " << name << ":\n" << findings.report();
    if (findings.passed())
        std::cout << findings.report(); // notes only, such as a check with nothing to look at
}

std::vector<std::string> checkNames() {
    std::vector<std::string> names;
    for (const auto& check : conformanceChecks())
        names.push_back(check.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Bundle, Conformance, ::testing::ValuesIn(checkNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

TEST(ConformanceConfiguration, EveryDeviationNamesAnExistingCheck) {
    const auto names = checkNames();
    for (const auto& deviation : conformanceDeviations()) {
        EXPECT_NE(std::find(names.begin(), names.end(), deviation.check), names.end()) << deviation.check;
        EXPECT_FALSE(std::string(deviation.reason).empty()) << deviation.check << " needs a reason";
    }
}

} // namespace
