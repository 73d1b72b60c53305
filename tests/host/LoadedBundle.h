#pragma once
// A test fixture holding one loaded bundle and a host context for its instances.

#include "tests/host/BundleModule.h"
#include "tests/host/HostContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vst3host {

class LoadedBundle : public ::testing::Test {
protected:
    // Loads the bundle at `path` and makes the host context; a bundle that does not load fails
    // the test with the loader's message. Call it inside ASSERT_NO_FATAL_FAILURE.
    void loadBundle(const char* path) {
        std::string error;
        module = BundleModule::load(path, error);
        ASSERT_TRUE(module) << error;
        host = Steinberg::owned(new HostContext());
    }

    // Declared before the fixtures' instances, so it outlives them.
    std::unique_ptr<BundleModule> module;
    Steinberg::IPtr<HostContext> host;
};

} // namespace vst3host
