/*
 * These helpers are shared by the tests that link the plug-in into the test binary and drive it
 * through the test host in different kinds of host. An instance is made inside a fresh host
 * context handed back through the caller's pointer, so the caller keeps the context alive.
 * HostedPair::open builds the instance under test in the chosen kind of host, a reference instance
 * in a forwarding host, and optionally an editor harness on the first one's controller. stateOf
 * reads back what a save would write, and expectSoundsAlike compares the two instances' impulse
 * responses window by window.
 */
#include "tests/editor/HostModeSupport.h"

#include "processor/StateStream.h"
#include "tests/host/ImpulseResponse.h"

#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <string>

extern "C" Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();

namespace host_modes {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace vst3host;

namespace {
// 188 blocks × 256 samples = 48128 samples, just over 48000.
constexpr int kResponseBlocks = 188;  // 1 s of response to an impulse
constexpr int kResponseWindows = 8;   // compared as the level of each eighth of it
constexpr double kLevelToleranceDb = 0.5;
} // namespace

std::unique_ptr<BundleModule> inProcessModule() { return BundleModule::inProcess(GetPluginFactory(), "in process"); }

// Replaces the caller's context with a new one before building the instance, since the instance
// refers to it.
std::unique_ptr<PluginInstance> makeInstance(const BundleModule& module, HostKind kind, IPtr<HostContext>& host) {
    host = owned(new HostContext());
    std::string error;
    auto made = PluginInstance::createProcessingStereo(module, *host, kSampleRate, kBlockSize, error, kind);
    EXPECT_TRUE(made) << error;
    return made;
}

void HostedPair::open(HostKind kind, bool withEditor) {
    module = inProcessModule();
    ASSERT_TRUE(module);
    instance = makeInstance(*module, kind, userHost);
    // The reference always sits in a forwarding host, whatever kind is under test.
    reference = makeInstance(*module, HostKind::Forwarding, referenceHost);
    ASSERT_TRUE(instance && reference);
    // The cast yields null if the controller is of another class, which fails the assertion.
    controller = dynamic_cast<MyCompanyName::ReverbController*>(instance->controller());
    ASSERT_NE(controller, nullptr);
    if (withEditor) {
        editor = std::make_unique<editor_test::EditorHarness>(*controller);
        ASSERT_NE(editor->editor, nullptr);
    }
}

StateImage stateOf(PluginInstance& instance) {
    MemoryStream stream;
    StateImage image{};
    EXPECT_EQ(instance.component()->getState(&stream), kResultOk);
    // Rewinds the stream so the reader starts at the first byte written. If getState or the read
    // fails, the image stays value-initialized.
    stream.seek(0, IBStream::kIBSeekSet, nullptr);
    EXPECT_TRUE(readStateStream(&stream, image));
    return image;
}

// Each instance plays its own impulse, so both must start from comparable state. Every window's
// level has to match within kLevelToleranceDb.
void expectSoundsAlike(PluginInstance& played, PluginInstance& expected) {
    const auto playedLevels = impulseResponseLevels(played, kResponseBlocks, kBlockSize, kResponseWindows);
    const auto expectedLevels = impulseResponseLevels(expected, kResponseBlocks, kBlockSize, kResponseWindows);
    ASSERT_EQ(playedLevels.size(), expectedLevels.size());
    for (int w = 0; w < kResponseWindows; ++w)
        EXPECT_NEAR(playedLevels[w], expectedLevels[w], kLevelToleranceDb) << "window " << w;
}

} // namespace host_modes
