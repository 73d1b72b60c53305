// The host's conformance suite, every check run on our bundle.
#include "tests/processor/BundleFixture.h"

#include "tests/host/Conformance.h"

namespace bundletest {
namespace {

class Conformance : public BundleTest, public ::testing::WithParamInterface<std::string>
{
protected:
    // Overrides the fixture's set-up without calling it, so no instance is started here: it only
    // requires a loaded module, reporting loadError otherwise, and gives each check a fresh host
    // context.
    void SetUp() override
    {
        ASSERT_TRUE(module) << loadError;
        host = owned(new vst3host::HostContext());
    }
};

TEST_P(Conformance, Passes)
{
    const vst3host::Findings findings =
        vst3host::runConformanceCheck(GetParam(), vst3host::ConformanceTarget{*module, *host});
    EXPECT_TRUE(findings.passed()) << findings.report();
}

// Each registered check becomes its own test case, so a check added to the host's list runs here
// with no change to this file.
std::vector<std::string> checkNames()
{
    std::vector<std::string> names;
    for (const auto& check : vst3host::conformanceChecks())
        names.push_back(check.name);
    return names;
}

// The check's own name becomes the test name, so check names must be unique and valid as test
// names.
INSTANTIATE_TEST_SUITE_P(Checks, Conformance, ::testing::ValuesIn(checkNames()),
                         [](const auto& caseInfo) { return caseInfo.param; });

}  // namespace
}  // namespace bundletest
