// Conformance checks that any VST 3 bundle should pass, run through this host: buses,
// parameters, life cycle, processing edge cases, state and tail. Each check builds the
// instances it needs from the loaded module and collects what it finds wrong.
#pragma once

#include "tests/host/BundleModule.h"
#include "tests/host/HostContext.h"

#include <functional>
#include <string>
#include <vector>

namespace vst3host {

class Findings {
public:
    void fail(std::string what) { failures.push_back(std::move(what)); }
    // Something worth knowing that is not a fault (shown with the result).
    void note(std::string what) { notes.push_back(std::move(what)); }
    // Records a failure unless `condition` holds; returns the condition.
    bool expect(bool condition, const std::string& what) {
        if (!condition)
            fail(what);
        return condition;
    }
    bool passed() const { return failures.empty(); }
    const std::vector<std::string>& failureList() const { return failures; }
    std::string report() const;

private:
    std::vector<std::string> failures;
    std::vector<std::string> notes;
};

struct ConformanceTarget {
    const BundleModule& module;
    HostContext& host;
    const ClassId* classId = nullptr; // the first audio module class when null
};

struct ConformanceCheck {
    std::string name;        // identifier: used in test names and deviation lists
    std::string description; // what it checks
    std::function<void(const ConformanceTarget&, Findings&)> run;
};

// Every check, in the order a validator runs them.
const std::vector<ConformanceCheck>& conformanceChecks();
// Runs one check by name; an unknown name is itself a failure.
Findings runConformanceCheck(const std::string& name, const ConformanceTarget& target);

} // namespace vst3host
