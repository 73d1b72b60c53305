#pragma once
// Our bundle loaded through the test host the way a DAW loads it, with helpers that read and
// write the processor state and send parameter changes by id.

#include "processor/StateImage.h"
#include "tests/host/PluginInstance.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace bundletest {

using namespace Steinberg;
using namespace Steinberg::Vst;

inline constexpr int32 kBlockSize = 256;
inline constexpr double kSampleRate = 48000.0;

class BundleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        module = vst3host::BundleModule::load(HALLMERE_BUNDLE_PATH, error);
        loadError = error;
    }
    static void TearDownTestSuite() { module.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(module) << loadError;
        host = owned(new vst3host::HostContext());
        startInstance();
    }
    void TearDown() override { instance.reset(); }

public:
    // Creates the instance; a test that needs the host set up otherwise calls it again.
    void startInstance(vst3host::InstanceOptions options = {})
    {
        instance.reset();
        std::string error;
        instance = vst3host::PluginInstance::create(*module, *host, error, nullptr, options);
        ASSERT_TRUE(instance) << error;
        ASSERT_EQ(instance->setBusArrangements({SpeakerArr::kStereo}, {SpeakerArr::kStereo}), kResultOk);
        ASSERT_TRUE(instance->startProcessing(kSampleRate, kBlockSize));
    }

    IComponent& component() { return *instance->component(); }
    IAudioProcessor& processor() { return *instance->processor(); }

    // Runs one block of silence (or of what the test put into the inputs) with the queued changes.
    tresult runBlock(int32 numSamples = kBlockSize) { return instance->process(numSamples); }

    // Delivers one value for one id in the next block and runs it.
    void send(ParamID id, double value)
    {
        instance->inputChanges().add(id, 0, value);
        ASSERT_EQ(runBlock(), kResultOk);
    }

    StateImage stateImage();
    tresult restoreImage(const StateImage& image);
    // The value of an id in the active set (or entry 0 / 1 for the shared ids).
    float activeValue(int32 id);

    static inline std::unique_ptr<vst3host::BundleModule> module;
    static inline std::string loadError;
    IPtr<vst3host::HostContext> host;
    std::unique_ptr<vst3host::PluginInstance> instance;
};

}  // namespace bundletest
