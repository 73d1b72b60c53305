// Several instances of the bundle in one process, as a DAW runs them: instances created and
// initialised on several threads at once, each with its own host context, neither crash nor
// differ in what they output.
#include "tests/processor/BundleFixture.h"

#include "processor/ParameterIds.h"

#include <barrier>
#include <cmath>
#include <thread>
#include <vector>

namespace bundletest {
namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 20;
constexpr int kBlocks = 24;

struct InstanceRun {
    std::vector<float> output;  // both channels of every block, block after block
    std::vector<double> meters; // the controller's meter parameters after the last block
    std::string error;
};

// One instance's whole life on the calling thread: created and initialised with its own host
// context, fed a fixed input with a command on the way, its run loop pumped as a host's main
// loop would, then ended.
InstanceRun runInstance(const vst3host::BundleModule& module)
{
    InstanceRun run;
    auto host = owned(new vst3host::HostContext());
    std::string error;
    auto instance = vst3host::PluginInstance::create(module, *host, error);
    if (!instance) {
        run.error = error;
        return run;
    }
    if (instance->setBusArrangements({SpeakerArr::kStereo}, {SpeakerArr::kStereo}) != kResultOk ||
        !instance->startProcessing(kSampleRate, kBlockSize)) {
        run.error = "set-up failed";
        return run;
    }
    for (int b = 0; b < kBlocks; ++b) {
        for (int32 channel = 0; channel < 2; ++channel) {
            float* samples = instance->inputs().channel(0, channel);
            for (int32 i = 0; i < kBlockSize; ++i)
                samples[i] = std::sin(0.01f * static_cast<float>(b * kBlockSize + i) * (channel + 1)) * 0.5f;
        }
        if (b == 3)
            instance->inputChanges().add(NextRoom, 0, 1.0);  // a new room layout on the way
        if (instance->process(kBlockSize) != kResultOk) {
            run.error = "process failed";
            return run;
        }
        for (int32 channel = 0; channel < 2; ++channel) {
            const float* samples = instance->outputs().channel(0, channel);
            run.output.insert(run.output.end(), samples, samples + kBlockSize);
        }
        host->pump(10);
    }
    for (ParamID id = InputL; id <= OutputR2; ++id)
        run.meters.push_back(instance->controller()->getParamNormalized(id));
    return run;
}

TEST(BundleInstances, InstancesInitialisedOnSeveralThreadsAtOnceAgree)
{
    std::string error;
    InstanceRun reference;
    {
        auto module = vst3host::BundleModule::load(HALLMERE_BUNDLE_PATH, error);
        ASSERT_TRUE(module) << error;
        reference = runInstance(*module);
        ASSERT_EQ(reference.error, "");
    }
    ASSERT_GT(reference.meters.front(), 0.0) << "meter blocks reached the controller";

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A freshly loaded module each round: its first instances are made concurrently.
        auto module = vst3host::BundleModule::load(HALLMERE_BUNDLE_PATH, error);
        ASSERT_TRUE(module) << error;
        std::vector<InstanceRun> runs(kThreads);
        std::barrier start(kThreads);
        {
            std::vector<std::jthread> threads;
            for (int t = 0; t < kThreads; ++t)
                threads.emplace_back([&, t] {
                    start.arrive_and_wait();
                    runs[t] = runInstance(*module);
                });
        }
        for (int t = 0; t < kThreads; ++t) {
            SCOPED_TRACE("thread " + std::to_string(t));
            ASSERT_EQ(runs[t].error, "");
            EXPECT_TRUE(runs[t].output == reference.output) << "output differs from a lone instance";
            EXPECT_EQ(runs[t].meters, reference.meters);
        }
    }
}

}  // namespace
}  // namespace bundletest
