// The host's own copy of the parameter values in each kind of host: what it keeps, how it
// follows edits, the controller's restart requests and restored states, and what it sends to
// the processor on the way (only Ardour's shadow data sends anything).
#include "tests/host/PluginInstance.h"

#include "public.sdk/source/main/pluginfactory.h"
#include "public.sdk/source/vst/vstaudioeffect.h"
#include "public.sdk/source/vst/vsteditcontroller.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace vst3host;

namespace {

// A plug-in with one parameter of each kind a host may treat apart.
constexpr ParamID kLevel = 0; // automatable, default 0.5
constexpr ParamID kMode = 1;  // neither automatable nor read-only: Ardour does not list it
constexpr ParamID kMeter = 2; // read-only, default 0
constexpr float kFreshLevel = 0.75f; // a fresh processor's level differs from the default

// The processor names this controller uid through setControllerClass, and the factory registers
// both ids, which is how instance creation pairs the two classes.
const FUID kProcessorUid(0x6A1E0101, 0x11223344, 0x55667788, 0x99AABBCC);
const FUID kControllerUid(0x6A1E0102, 0x11223344, 0x55667788, 0x99AABBCC);

// Written and read as raw bytes by getState, setState and the controller's setComponentState, so
// all three depend on this layout; level starts at 0.75, not at the controller's default of 0.5,
// so the tests can tell a value read from the processor's state from the default.
struct KeptState {
    float level = kFreshLevel;
    float mode = 0.25f;
};

using Delivered = std::map<ParamID, ParamValue>;

// Records the last value of each id delivered in the last block.
class KeeperProcessor : public AudioEffect {
public:
    KeeperProcessor() { setControllerClass(kControllerUid); }
    static FUnknown* create(void*) { return static_cast<IAudioProcessor*>(new KeeperProcessor()); }

    tresult PLUGIN_API initialize(FUnknown* context) override {
        const tresult result = AudioEffect::initialize(context);
        addAudioInput(STR16("In"), SpeakerArr::kStereo);
        addAudioOutput(STR16("Out"), SpeakerArr::kStereo);
        return result;
    }
    tresult PLUGIN_API setProcessing(TBool) override { return kResultOk; }
    // lastBlock is cleared on every call, so a block without changes gives an empty map; only the
    // last point of each queue is kept, and Level and Mode also go into state, so a later getState
    // saves them.
    tresult PLUGIN_API process(ProcessData& data) override {
        lastBlock.clear();
        if (IParameterChanges* changes = data.inputParameterChanges)
            for (int32 q = 0; q < changes->getParameterCount(); ++q) {
                IParamValueQueue* queue = changes->getParameterData(q);
                int32 offset = 0;
                ParamValue value = 0;
                // Queues without points are skipped.
                if (queue->getPointCount() > 0 && queue->getPoint(queue->getPointCount() - 1, offset, value) == kResultOk)
                    lastBlock[queue->getParameterId()] = value;
            }
        if (lastBlock.count(kLevel))
            state.level = static_cast<float>(lastBlock[kLevel]);
        if (lastBlock.count(kMode))
            state.mode = static_cast<float>(lastBlock[kMode]);
        return kResultOk;
    }
    tresult PLUGIN_API setState(IBStream* stream) override {
        int32 read = 0;
        // Succeeds only when exactly sizeof(KeptState) bytes were read.
        return stream->read(&state, sizeof(state), &read) == kResultOk && read == sizeof(state) ? kResultOk
                                                                                                 : kResultFalse;
    }
    tresult PLUGIN_API getState(IBStream* stream) override {
        return stream->write(&state, sizeof(state), nullptr);
    }

    KeptState state;
    Delivered lastBlock;
};

class KeeperController : public EditController {
public:
    static FUnknown* create(void*) { return static_cast<IEditController*>(new KeeperController()); }

    tresult PLUGIN_API initialize(FUnknown* context) override {
        const tresult result = EditController::initialize(context);
        // Parameters are added after the base initialize, with ids matching the constants above;
        // Meter is not part of the saved state.
        parameters.addParameter(STR16("Level"), nullptr, 0, 0.5, ParameterInfo::kCanAutomate, kLevel);
        parameters.addParameter(STR16("Mode"), nullptr, 0, 0.25, ParameterInfo::kNoFlags, kMode);
        parameters.addParameter(STR16("Meter"), nullptr, 0, 0.0, ParameterInfo::kIsReadOnly, kMeter);
        return result;
    }
    // Copies level and mode from the processor's state into the controller, which is why
    // non-Ardour hosts start their copy of Level at 0.75.
    tresult PLUGIN_API setComponentState(IBStream* stream) override {
        KeptState loaded;
        int32 read = 0;
        if (stream->read(&loaded, sizeof(loaded), &read) != kResultOk || read != sizeof(loaded))
            return kResultFalse;
        setParamNormalized(kLevel, loaded.level);
        setParamNormalized(kMode, loaded.mode);
        return kResultOk;
    }
};

// Both classes are registered with kManyInstances, so make() can create the second instance used
// by the restore test.
IPluginFactory* keeperFactory() {
    auto* factory = new CPluginFactory(PFactoryInfo("Test", "", "", PFactoryInfo::kNoFlags));
    const PClassInfo processor(kProcessorUid.toTUID(), PClassInfo::kManyInstances, kVstAudioEffectClass, "Keeper");
    const PClassInfo controller(kControllerUid.toTUID(), PClassInfo::kManyInstances, kVstComponentControllerClass,
                                "Keeper Controller");
    factory->registerClass(&processor, KeeperProcessor::create);
    factory->registerClass(&controller, KeeperController::create);
    return factory;
}

struct KindCase {
    const char* name;
    HostKind kind;
};

// Lets gtest print a case by its name.
void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class HostCopy : public ::testing::TestWithParam<KindCase> {
protected:
    void SetUp() override {
        module = BundleModule::inProcess(keeperFactory(), "keeper");
        ASSERT_TRUE(module);
        host = owned(new HostContext());
        instance = make();
        ASSERT_TRUE(instance);
        processor = dynamic_cast<KeeperProcessor*>(instance->component());
        ASSERT_NE(processor, nullptr);
    }

    std::unique_ptr<PluginInstance> make() {
        std::string error;
        // A stereo instance at 48 kHz with 64-sample blocks, built for the kind of host this test
        // case is parameterized with.
        auto made = PluginInstance::createProcessingStereo(*module, *host, 48000.0, 64, error, GetParam().kind);
        EXPECT_TRUE(made) << error;
        return made;
    }

    bool isArdour() const { return GetParam().kind == HostKind::Ardour; }
    RecordingComponentHandler& handler() { return instance->componentHandler(); }
    // Gives nullopt for an id that the host does not keep.
    std::optional<ParamValue> copyOf(ParamID id) { return handler().hostValue(id); }
    // What the next block delivers to the processor.
    Delivered nextBlock() {
        // Processes one 64-sample block and returns the processor's record of what that block
        // carried.
        EXPECT_EQ(instance->process(64), kResultOk);
        return processor->lastBlock;
    }

    std::unique_ptr<BundleModule> module;
    IPtr<HostContext> host;
    std::unique_ptr<PluginInstance> instance;
    KeeperProcessor* processor = nullptr;
};

// Ardour keeps only Level and Meter, starting from defaults; the other kinds keep all three ids,
// with Level read from the controller as 0.75.
TEST_P(HostCopy, KeepsEveryParameterOrArdoursListedOnesFromTheirStart) {
    if (isArdour()) {
        EXPECT_EQ(handler().keptIds(), (std::vector<ParamID>{kLevel, kMeter}));
        EXPECT_EQ(copyOf(kLevel), 0.5) << "Ardour's shadow starts at the default, not the processor's value";
    } else {
        EXPECT_EQ(handler().keptIds(), (std::vector<ParamID>{kLevel, kMode, kMeter}));
        EXPECT_EQ(copyOf(kLevel), kFreshLevel) << "read from the controller after it took the component's state";
        EXPECT_EQ(copyOf(kMode), 0.25);
    }
    EXPECT_EQ(copyOf(kMeter), 0.0);
    // Id 7 is no parameter, so no copy exists for it.
    EXPECT_EQ(copyOf(7), std::nullopt);
    EXPECT_TRUE(nextBlock().empty()) << "creating the copy sends nothing";
}

// Edits update the copy and reach the next block, except that under Ardour the edit of the
// unlisted Mode is neither kept nor delivered.
TEST_P(HostCopy, FollowsPerformedEditsOfTheIdsItKeeps) {
    handler().performEdit(kLevel, 0.125);
    handler().performEdit(kMode, 0.625);
    EXPECT_EQ(copyOf(kLevel), 0.125);
    const Delivered delivered = nextBlock();
    EXPECT_EQ(delivered.at(kLevel), 0.125);
    if (isArdour()) {
        EXPECT_EQ(copyOf(kMode), std::nullopt);
        EXPECT_EQ(delivered.count(kMode), 0u) << "an edit of an unlisted id goes nowhere";
    } else {
        EXPECT_EQ(copyOf(kMode), 0.625);
        EXPECT_EQ(delivered.at(kMode), 0.625);
    }
}

// A value the host sets itself reaches the copy, the controller and the next block; only the
// Resending kind delivers it again in the following block, with 0.25 rather than the earlier edit
// of 0.5.
TEST_P(HostCopy, TheHostsOwnSetReachesItsCopyTheControllerAndEveryLaterBlock) {
    handler().performEdit(kLevel, 0.5);
    nextBlock();
    instance->hostSets(kLevel, 0.25);
    EXPECT_EQ(copyOf(kLevel), 0.25);
    EXPECT_EQ(instance->controller()->getParamNormalized(kLevel), 0.25);
    EXPECT_EQ(nextBlock(), (Delivered{{kLevel, 0.25}}));
    if (GetParam().kind == HostKind::Resending) {
        EXPECT_EQ(nextBlock(), (Delivered{{kLevel, 0.25}})) << "the host re-sends its own value, not the old edit";
    } else {
        EXPECT_TRUE(nextBlock().empty());
    }
}

// Setting values on the controller does not touch the copy; a restart carrying only
// kLatencyChanged leaves the copy as it is, while one that includes kParamValuesChanged re-reads
// it. Ardour then sends Level 0.5→0.125 and Meter 0→0.5, Resending sends its last performed 0.5,
// and Forwarding sends nothing.
TEST_P(HostCopy, AValuesRestartReReadsTheControllerAndOnlyArdourSendsWhatChanged) {
    handler().performEdit(kLevel, 0.5);
    nextBlock();
    instance->controller()->setParamNormalized(kLevel, 0.125);
    instance->controller()->setParamNormalized(kMode, 0.625);
    instance->controller()->setParamNormalized(kMeter, 0.5);
    handler().restartComponent(kLatencyChanged);
    EXPECT_EQ(copyOf(kLevel), 0.5) << "only a values restart re-reads";

    handler().restartComponent(kParamValuesChanged | kLatencyChanged);
    EXPECT_EQ(copyOf(kLevel), 0.125);
    EXPECT_EQ(copyOf(kMeter), 0.5);
    EXPECT_EQ(copyOf(kMode), isArdour() ? std::nullopt : std::optional<ParamValue>(0.625));
    const Delivered delivered = nextBlock();
    switch (GetParam().kind) {
    case HostKind::Ardour:
        EXPECT_EQ(delivered, (Delivered{{kLevel, 0.125}, {kMeter, 0.5}})) << "each listed value that changed";
        break;
    case HostKind::Resending:
        EXPECT_EQ(delivered, (Delivered{{kLevel, 0.5}})) << "the re-sent value is the last one performed";
        break;
    case HostKind::Forwarding:
        EXPECT_TRUE(delivered.empty());
        break;
    }
    // Under Ardour a values restart with nothing changed delivers nothing.
    handler().restartComponent(kParamValuesChanged);
    if (isArdour()) {
        EXPECT_TRUE(nextBlock().empty()) << "nothing changed since the last re-read";
    }
}

// Ardour's shadow is single precision and is compared with the double it reads: a value a
// float cannot hold differs at every re-read and is sent again each time.
TEST_P(HostCopy, ArdourSendsAValueAFloatCannotHoldAtEveryReRead) {
    instance->controller()->setParamNormalized(kLevel, 0.1);
    for (int restart = 0; restart < 2; ++restart) {
        handler().restartComponent(kParamValuesChanged);
        EXPECT_FLOAT_EQ(static_cast<float>(*copyOf(kLevel)), 0.1f);
        const Delivered delivered = nextBlock();
        if (isArdour()) {
            // The double 0.1 is delivered again in both rounds, because the float shadow never
            // compares equal to it.
            EXPECT_EQ(delivered, (Delivered{{kLevel, 0.1}})) << "restart " << restart;
        } else {
            EXPECT_TRUE(delivered.empty());
        }
    }
}

// A second instance takes Level 0.125 and Mode 0.625 through a block into its state; that saved
// state is restored into the first instance. Ardour sends only Level, since Mode is unlisted and
// Level differs from the 0.5 shadow; Resending re-sends both values; Forwarding sends nothing.
TEST_P(HostCopy, ARestoreReReadsTheCopyAndRefreshesWhatIsResent) {
    handler().performEdit(kLevel, 0.5);
    handler().performEdit(kMode, 0.5);
    nextBlock();
    auto other = make();
    ASSERT_TRUE(other);
    other->inputChanges().add(kLevel, 0, 0.125);
    other->inputChanges().add(kMode, 0, 0.625);
    ASSERT_EQ(other->process(64), kResultOk);

    ASSERT_EQ(instance->restoreState(other->saveState()), kResultOk);
    EXPECT_EQ(copyOf(kLevel), 0.125);
    EXPECT_EQ(copyOf(kMode), isArdour() ? std::nullopt : std::optional<ParamValue>(0.625));
    const Delivered delivered = nextBlock();
    switch (GetParam().kind) {
    case HostKind::Ardour:
        EXPECT_EQ(delivered, (Delivered{{kLevel, 0.125}})) << "the listed value that differs from the shadow";
        break;
    case HostKind::Resending:
        EXPECT_EQ(delivered, (Delivered{{kLevel, 0.125}, {kMode, 0.625}})) << "the restored values, re-sent";
        break;
    case HostKind::Forwarding:
        EXPECT_TRUE(delivered.empty());
        break;
    }
    // In every kind the processor holds the restored values after the restore and the next block.
    EXPECT_EQ(processor->state.level, 0.125f);
    EXPECT_EQ(processor->state.mode, 0.625f);
}

// Runs each test once per kind, with the case name as the test name's suffix.
INSTANTIATE_TEST_SUITE_P(Kinds, HostCopy,
                         ::testing::Values(KindCase{"Forwarding", HostKind::Forwarding},
                                           KindCase{"Ardour", HostKind::Ardour},
                                           KindCase{"Resending", HostKind::Resending}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
