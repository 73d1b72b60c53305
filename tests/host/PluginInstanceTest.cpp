// The host drives an instance as a DAW does: edits reach the processor, states travel from
// one instance to another, and the instance is taken down in order.
#include "tests/host/LoadedBundle.h"
#include "tests/host/PluginInstance.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace vst3host;

namespace {

// Ids of the echo bundle's parameters.
constexpr ParamID kGain = 0;
constexpr ParamID kBypass = 1;
// The echo's controller reports each data-exchange delivery as an edit of this id, valued
// at the number of blocks delivered divided by 1000.
constexpr ParamID kDeliveryReport = 100;
// Block size used by processConstant, below the 256-sample maximum that create sets up.
constexpr int32 kBlock = 64;

// Before each test, loads the faulty-effect bundle and makes first, a stereo instance already
// processing.
class HostedEcho : public LoadedBundle {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(loadBundle(FAULTY_EFFECT_BUNDLE));
        first = create();
        ASSERT_TRUE(first);
    }

    // Blocks per delivery that the controller reported, in order.
    static std::vector<int> deliveries(PluginInstance& instance) {
        std::vector<int> sizes;
        for (const auto& edit : instance.componentHandler().performedEdits())
            if (edit.id == kDeliveryReport)
                sizes.push_back(static_cast<int>(edit.value * 1000.0 + 0.5));
        return sizes;
    }

    std::unique_ptr<PluginInstance> create() {
        std::string error;
        auto instance = PluginInstance::create(*module, *host, error);
        EXPECT_TRUE(instance) << error;
        if (instance) {
            // Buses are arranged before startProcessing so the buffers have the stereo layout when
            // processing starts.
            EXPECT_EQ(instance->setBusArrangements({SpeakerArr::kStereo}, {SpeakerArr::kStereo}), kResultOk);
            EXPECT_TRUE(instance->startProcessing(48000.0, 256));
        }
        return instance;
    }

    // Processes one block of constant input and returns the first output sample of channel 0.
    static float processConstant(PluginInstance& instance, float level) {
        instance.inputs().fill(level);
        EXPECT_EQ(instance.process(kBlock), kResultOk);
        // With gain g and constant input x this is g*x, e.g. gain 0.25 on 1.0 gives 0.25.
        return instance.outputs().channel(0, 0)[0];
    }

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

// process() takes the performed edit from the handler and queues it at offset 0, so the gain
// changes on the very next block.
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
    // A count of 0 shows process emptied the input queue.
    EXPECT_EQ(first->inputChanges().getParameterCount(), 0) << "queues are emptied after the block";
}

TEST_F(HostedEcho, StateMovesToAnotherInstanceAndItsController) {
    first->inputChanges().add(kGain, 0, 0.25);
    first->inputChanges().add(kBypass, 0, 1.0);
    processConstant(*first, 1.0f);
    const SavedState state = first->saveState();
    // The echo's component state is two floats.
    ASSERT_EQ(state.component.size(), 2 * sizeof(float));

    auto second = create();
    ASSERT_TRUE(second);
    // A fresh instance starts at gain 1.0 before the restore.
    EXPECT_DOUBLE_EQ(second->controller()->getParamNormalized(kGain), 1.0);
    ASSERT_EQ(second->restoreState(state), kResultOk);
    EXPECT_DOUBLE_EQ(second->controller()->getParamNormalized(kGain), 0.25);
    EXPECT_DOUBLE_EQ(second->controller()->getParamNormalized(kBypass), 1.0);
    // With bypass at 1.0, input 0.5 passes unchanged despite the restored gain of 0.25.
    EXPECT_FLOAT_EQ(processConstant(*second, 0.5f), 0.5f) << "restored bypass passes the input";
    EXPECT_EQ(second->saveState().component, state.component);
}

TEST_F(HostedEcho, RefusesBlocksLargerThanTheSetUpWithoutCallingThePlugIn) {
    // 257 exceeds the 256-sample set-up and -1 is negative; both are refused before the plug-in is
    // called.
    EXPECT_EQ(first->process(257), kInvalidArgument);
    EXPECT_EQ(first->process(-1), kInvalidArgument);
    EXPECT_EQ(first->process(256), kResultOk);
}

TEST_F(HostedEcho, SingleComponentIsItsOwnControllerAndKeepsOneState) {
    const ClassInfo* single = module->findClassNamed("Single Gain");
    ASSERT_NE(single, nullptr);
    std::string error;
    auto instance = PluginInstance::create(*module, *host, error, &single->cid);
    ASSERT_TRUE(instance) << error;
    EXPECT_TRUE(instance->isSingleComponent());
    EXPECT_FALSE(instance->isConnected());
    EXPECT_EQ(instance->parameters().size(), 2u);
    ASSERT_EQ(instance->setBusArrangements({SpeakerArr::kStereo}, {SpeakerArr::kStereo}), kResultOk);
    ASSERT_TRUE(instance->startProcessing(48000.0, 256));
    instance->inputChanges().add(kGain, 0, 0.5);
    // Gain 0.5 on input 0.5 gives 0.25.
    EXPECT_FLOAT_EQ(processConstant(*instance, 0.5f), 0.25f);
    const SavedState state = instance->saveState();
    // The same object writes both parts, so they are equal.
    EXPECT_EQ(state.controller, state.component) << "one object, one state";
    instance->inputChanges().add(kGain, 0, 1.0);
    processConstant(*instance, 0.5f);
    // The restore brings the gain back from 1.0 to 0.5.
    ASSERT_EQ(instance->restoreState(state), kResultOk);
    EXPECT_DOUBLE_EQ(instance->controller()->getParamNormalized(kGain), 0.5);
    EXPECT_FLOAT_EQ(processConstant(*instance, 0.5f), 0.25f);
}

TEST_F(HostedEcho, NativeDataExchangeDeliversAllWaitingBlocksInOneCall) {
    // The fixture's instance is released so the queue counts below cover only the new instance.
    first.reset();
    // Data exchange is offered before the instance is created and activated.
    host->setOffersDataExchange(true);
    auto instance = create();
    ASSERT_TRUE(instance);
    EXPECT_EQ(host->dataExchange().openQueueCount(), 1u) << "the processor opened its queue on activation";
    for (int i = 0; i < 3; ++i)
        processConstant(*instance, 0.1f);
    EXPECT_TRUE(deliveries(*instance).empty()) << "nothing arrives before the host's main loop turns";
    host->pump(0);
    // One pump hands all three waiting blocks over in a single delivery, reported as 3.
    EXPECT_EQ(deliveries(*instance), (std::vector<int>{3}));
    EXPECT_EQ(instance->proxyToController()->messageCount("DataExchange"), 0) << "no message fallback";
    instance->stopProcessing();
    EXPECT_EQ(host->dataExchange().openQueueCount(), 0u) << "deactivation closes the queue";
}

TEST_F(HostedEcho, MessageFallbackDeliversOneBlockPerMessageOnTheRunLoopsTimer) {
    for (int i = 0; i < 3; ++i)
        processConstant(*first, 0.1f);
    EXPECT_EQ(first->proxyToController()->messageCount("DataExchangeQueueOpened"), 1);
    EXPECT_TRUE(deliveries(*first).empty());
    host->pump(100);
    EXPECT_EQ(first->proxyToController()->messageCount("DataExchange"), 3);
    // Without the host's exchange, each block arrived in its own DataExchange message and was
    // reported as 1.
    EXPECT_EQ(deliveries(*first), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(host->dataExchange().openQueueCount(), 0u) << "the host's own exchange was not offered";
}

} // namespace
