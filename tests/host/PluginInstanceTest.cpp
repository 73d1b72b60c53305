// The host drives an instance as a DAW does: edits reach the processor, states travel from
// one instance to another, and the instance is taken down in order.
#include "tests/host/PluginInstance.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace vst3host;

namespace {

// Ids of the echo bundle's parameters.
constexpr ParamID kGain = 0;
constexpr ParamID kBypass = 1;
constexpr int32 kBlock = 64;

class HostedEcho : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        module = BundleModule::load(FAULTY_EFFECT_BUNDLE, error);
        ASSERT_TRUE(module) << error;
        host = owned(new HostContext());
        first = create();
        ASSERT_TRUE(first);
    }

    std::unique_ptr<PluginInstance> create() {
        std::string error;
        auto instance = PluginInstance::create(*module, *host, error);
        EXPECT_TRUE(instance) << error;
        if (instance) {
            EXPECT_EQ(instance->setBusArrangements({SpeakerArr::kStereo}, {SpeakerArr::kStereo}), kResultOk);
            EXPECT_TRUE(instance->startProcessing(48000.0, 256));
        }
        return instance;
    }

    // Processes one block of constant input and returns the first output sample of channel 0.
    static float processConstant(PluginInstance& instance, float level) {
        instance.inputs().fill(level);
        EXPECT_EQ(instance.process(kBlock), kResultOk);
        return instance.outputs().channel(0, 0)[0];
    }

    std::unique_ptr<BundleModule> module;
    IPtr<HostContext> host;
    std::unique_ptr<PluginInstance> first;
};

TEST_F(HostedEcho, SeparateControllerIsCreatedAndConnectedThroughProxies) {
    EXPECT_FALSE(first->isSingleComponent());
    EXPECT_TRUE(first->isConnected());
    ASSERT_NE(first->proxyToController(), nullptr);
    ASSERT_NE(first->proxyToComponent(), nullptr);
    EXPECT_EQ(first->parameters().size(), 2u);
    EXPECT_EQ(first->bypassParameter(), std::optional<ParamID>(kBypass));
}

TEST_F(HostedEcho, EditsPerformedOnTheHandlerReachTheNextBlock) {
    EXPECT_FLOAT_EQ(processConstant(*first, 0.5f), 0.5f);
    first->componentHandler().beginEdit(kGain);
    first->componentHandler().performEdit(kGain, 0.0);
    first->componentHandler().endEdit(kGain);
    EXPECT_EQ(first->componentHandler().count(EditRecord::Kind::Perform, kGain), 1u);
    EXPECT_FLOAT_EQ(processConstant(*first, 0.5f), 0.0f) << "the performed gain of 0 applies to the next block";
    first->componentHandler().performEdit(kGain, 1.0);
    EXPECT_FLOAT_EQ(processConstant(*first, 0.5f), 0.5f);
}

TEST_F(HostedEcho, ParameterChangesApplyOnlyToTheBlockTheyAreQueuedFor) {
    first->inputChanges().add(kGain, 0, 0.25);
    EXPECT_FLOAT_EQ(processConstant(*first, 1.0f), 0.25f);
    EXPECT_EQ(first->inputChanges().getParameterCount(), 0) << "queues are emptied after the block";
}

TEST_F(HostedEcho, StateMovesToAnotherInstanceAndItsController) {
    first->inputChanges().add(kGain, 0, 0.25);
    first->inputChanges().add(kBypass, 0, 1.0);
    processConstant(*first, 1.0f);
    const SavedState state = first->saveState();
    ASSERT_EQ(state.component.size(), 2 * sizeof(float));

    auto second = create();
    ASSERT_TRUE(second);
    EXPECT_DOUBLE_EQ(second->controller()->getParamNormalized(kGain), 1.0);
    ASSERT_EQ(second->restoreState(state), kResultOk);
    EXPECT_DOUBLE_EQ(second->controller()->getParamNormalized(kGain), 0.25);
    EXPECT_DOUBLE_EQ(second->controller()->getParamNormalized(kBypass), 1.0);
    EXPECT_FLOAT_EQ(processConstant(*second, 0.5f), 0.5f) << "restored bypass passes the input";
    EXPECT_EQ(second->saveState().component, state.component);
}

TEST_F(HostedEcho, RefusesBlocksLargerThanTheSetUpWithoutCallingThePlugIn) {
    EXPECT_EQ(first->process(257), kInvalidArgument);
    EXPECT_EQ(first->process(-1), kInvalidArgument);
    EXPECT_EQ(first->process(256), kResultOk);
}

} // namespace
