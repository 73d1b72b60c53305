// The host is general: it loads a third-party Linux bundle from a Debian package
// (zam-plugins' ZamVerb), lists its parameters and runs audio through it.
#include "tests/host/LoadedBundle.h"
#include "tests/host/PluginInstance.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace vst3host;

namespace {
const char* kZamVerbBundle = "/usr/lib/vst3/ZamVerb.vst3";

class ZamVerb : public LoadedBundle {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(loadBundle(kZamVerbBundle));
        std::string error;
        instance = PluginInstance::create(*module, *host, error);
        ASSERT_TRUE(instance) << error;
    }
    void TearDown() override {
        instance.reset();
        module.reset();
    }

    std::unique_ptr<PluginInstance> instance;
};
} // namespace

TEST_F(ZamVerb, FactoryDescribesAnEffectClass) {
    const ClassInfo* effect = module->firstClassOf("Audio Module Class");
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect->name.find("ZamVerb"), std::string::npos) << effect->name;
    EXPECT_NE(effect->subCategories.find("Fx"), std::string::npos) << effect->subCategories;
    EXPECT_EQ(classIdText(effect->cid).size(), 32u);
    EXPECT_FALSE(module->factoryInfo().vendor.empty());
}

TEST_F(ZamVerb, ListsItsParametersWithTitlesAndTexts) {
    const auto parameters = instance->parameters();
    ASSERT_FALSE(parameters.empty());
    std::set<ParamID> ids;
    for (const auto& p : parameters) {
        EXPECT_FALSE(p.title.empty()) << "parameter " << p.info.id;
        EXPECT_TRUE(ids.insert(p.info.id).second) << "duplicate id " << p.info.id;
        EXPECT_FALSE(instance->parameterValueText(p.info.id, p.info.defaultNormalizedValue).empty()) << p.title;
    }
}

TEST_F(ZamVerb, ProcessesStereoAudioIntoAReverberatedTail) {
    const auto ins = instance->buses(kAudio, kInput);
    const auto outs = instance->buses(kAudio, kOutput);
    ASSERT_EQ(ins.size(), 1u);
    ASSERT_EQ(outs.size(), 1u);
    constexpr int32 kBlock = 256;
    ASSERT_EQ(instance->setBusArrangements({ins[0].info.channelCount == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo},
                                           {SpeakerArr::kStereo}),
              kResultOk);
    ASSERT_TRUE(instance->startProcessing(48000.0, kBlock));

    // An impulse in the first block, then silence: a reverb keeps ringing after the input ends.
    float tailPeak = 0.0f;
    for (int block = 0; block < 40; ++block) {
        instance->inputs().fill(0.0f);
        if (block == 0)
            for (int32 c = 0; c < instance->inputs().channelCount(0); ++c)
                instance->inputs().channel(0, c)[0] = 1.0f;
        ASSERT_EQ(instance->process(kBlock), kResultOk);
        ASSERT_TRUE(instance->outputs().allFinite(kBlock));
        if (block >= 4)
            tailPeak = std::max(tailPeak, instance->outputs().peak(kBlock));
    }
    // Blocks 4 on lie 20 ms and more after the impulse: only the room is left (-60 dB and up).
    EXPECT_GT(tailPeak, 1e-3f);
}
