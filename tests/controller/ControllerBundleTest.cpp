// Changes made inside the processor reach the host and the controller through the meter
// blocks, end to end: the bundle loaded by the test host, processor and controller connected.
#include "tests/processor/BundleFixture.h"

#include "processor/ParameterIds.h"
#include "processor/ParameterTable.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <thread>

namespace bundletest {
namespace {

class ControllerMirror : public BundleTest
{
protected:
    // Runs blocks and the host's run loop until the processor's meter blocks have arrived.
    void settle(int blocks = 12)
    {
        for (int b = 0; b < blocks; ++b) {
            ASSERT_EQ(runBlock(), kResultOk);
            host->runLoop().advance(10);
        }
    }

    // The last value performed for each id since the records were cleared.
    std::map<ParamID, double> performed()
    {
        std::map<ParamID, double> edits;
        for (const auto& edit : instance->componentHandler().performedEdits())
            edits[edit.id] = edit.value;
        return edits;
    }

    void commandAndSettle(ParamID command)
    {
        settle();
        instance->componentHandler().clearRecords();
        send(command, 1.0);
        settle();
    }

    double shown(ParamID id) { return instance->controller()->getParamNormalized(id); }

    ParameterTable table;
};

TEST_F(ControllerMirror, NextPresetReportsEveryChangedSlotButLoadPreset)
{
    commandAndSettle(NextPreset);  // preset 1, "Drum Room"
    const auto edits = performed();
    std::vector<ParamID> ids;
    for (const auto& [id, value] : edits)
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<ParamID>{DecayTime, AcoustWetness, RoomSize, LoDecayFreq, LoDecayRate}));
    EXPECT_NEAR(edits.at(DecayTime), table.toNormalized(DecayTime, 1.1f), 1e-6);
    EXPECT_NEAR(shown(DecayTime), edits.at(DecayTime), 1e-9);
    EXPECT_EQ(instance->parameterValueText(DecayTime, shown(DecayTime)), "1.10");
    EXPECT_EQ(instance->parameterValueText(LoadPreset, shown(LoadPreset)), "Drum Room");
    EXPECT_EQ(instance->componentHandler().count(vst3host::EditRecord::Kind::Begin), 0u);
}

TEST_F(ControllerMirror, UndoIsReportedBack)
{
    send(DecayTime, 0.7);
    commandAndSettle(Undo);
    EXPECT_EQ(performed(), (std::map<ParamID, double>{{DecayTime, 0.375}}));
    EXPECT_NEAR(shown(DecayTime), 0.375, 1e-7);
}

TEST_F(ControllerMirror, SwitchingSetsReportsTheOtherSetsValues)
{
    send(DecayTime, 0.7);
    settle();
    instance->componentHandler().clearRecords();
    send(AB, 1.0);  // set B still holds the defaults
    settle();
    EXPECT_EQ(performed(), (std::map<ParamID, double>{{DecayTime, 0.375}}));
    EXPECT_NEAR(shown(DecayTime), 0.375, 1e-7);
}

TEST_F(ControllerMirror, FreezeCommandReportsTheModeButNotTheReferenceLevels)
{
    instance->inputs().fill(0.25f);
    commandAndSettle(FreezeSust);
    const auto edits = performed();
    ASSERT_EQ(edits.count(FreezeMode), 1u);
    EXPECT_NEAR(edits.at(FreezeMode), 1.0 / 3.0, 1e-6);
    EXPECT_EQ(edits.count(FreezeFeedbackRef), 0u);
    EXPECT_EQ(edits.count(FreezeWetRef), 0u);
    EXPECT_EQ(instance->parameterValueText(FreezeMode, shown(FreezeMode)), "Sustain");
}

// A host hands a restored state to the controller too and shows the controller's values: the
// restore is no change to report, and the host's next edit, even back to the value it sent
// before the restore, is taken.
TEST_F(ControllerMirror, ARestoredStateIsShownNotReportedAndTheNextHostEditActs)
{
    const float roomBefore = activeValue(RoomSize);
    StateImage image = stateImage();
    image[RoomSize] = 0.25f;
    image[Bypass] = 1.0f;
    settle();
    auto restored = instance->saveState();
    std::memcpy(restored.component.data(), image.data(), sizeof(image));
    instance->componentHandler().clearRecords();
    ASSERT_EQ(instance->restoreState(restored), kResultOk);
    settle();
    EXPECT_TRUE(performed().empty());
    EXPECT_DOUBLE_EQ(shown(RoomSize), 0.25);
    EXPECT_DOUBLE_EQ(shown(Bypass), 1.0);

    send(RoomSize, roomBefore);
    EXPECT_FLOAT_EQ(activeValue(RoomSize), roomBefore);
}

TEST_F(ControllerMirror, MetersRiseAtOnceAndFallAtTheirRates)
{
    instance->inputs().fill(0.5f);
    settle();
    const double level = 0.25 * std::log10(0.5) + 0.75;
    EXPECT_NEAR(shown(InputL), level, 1e-5);
    EXPECT_NEAR(shown(InputR2), level, 1e-5);

    instance->inputs().fill(0.0f);
    const int oneSecond = static_cast<int>(kSampleRate) / kBlockSize;
    settle(oneSecond);
    // About one second later: the fast meter fell by about a third, the slow one by 1/16.
    EXPECT_NEAR(shown(InputL), level - 1.0 / 3.0, 0.02);
    EXPECT_NEAR(shown(InputL2), level - 1.0 / 16.0, 0.01);
}

// The host's queues of one block, followed by one more queue whose lookup delivers the waiting
// meter blocks: the controller compares while the processor is inside the block that carries
// the host's changes, after it has taken them.
class DeliveringChanges final : public IParameterChanges
{
public:
    DeliveringChanges(IParameterChanges& hostChanges, std::function<void()> deliverBlocks)
        : changes(hostChanges), deliver(std::move(deliverBlocks))
    {
    }
    int32 PLUGIN_API getParameterCount() override { return changes.getParameterCount() + 1; }
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) override
    {
        if (index < changes.getParameterCount())
            return changes.getParameterData(index);
        deliver();
        return nullptr;
    }
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID&, int32&) override { return nullptr; }
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    IParameterChanges& changes;
    std::function<void()> deliver;
};

// The host offers its own data exchange, so the test decides when meter blocks are delivered.
class MirrorWithHostExchange : public ControllerMirror
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module) << loadError;
        host = owned(new vst3host::HostContext());
        host->setOffersDataExchange(true);
        startInstance();
    }

    void deliverAfterEachBlock(int blocks)
    {
        for (int b = 0; b < blocks; ++b) {
            ASSERT_EQ(runBlock(), kResultOk);
            host->dataExchange().deliver();
        }
    }

    // Runs blocks until the processor has sent a meter block that waits for delivery.
    void untilAMeterBlockWaits()
    {
        for (int b = 0; b < 40; ++b) {
            if (host->dataExchange().sentBlockCount() > host->dataExchange().deliveredBlockCount())
                return;
            ASSERT_EQ(runBlock(), kResultOk);
        }
        FAIL() << "no meter block was sent";
    }

    // One block carrying the queued host changes, inside which the waiting meter block is delivered.
    void runBlockDeliveringInside()
    {
        DeliveringChanges changes(instance->inputChanges(), [this] { host->dataExchange().deliver(); });
        ProcessData data = instance->blockData(kBlockSize);
        data.inputParameterChanges = &changes;
        const int deliveredBefore = host->dataExchange().deliveredBlockCount();
        ASSERT_EQ(instance->processRaw(data), kResultOk);
        ASSERT_EQ(host->dataExchange().deliveredBlockCount(), deliveredBefore + 1);
    }
};

struct InBlockCase
{
    const char* name;
    std::vector<std::pair<ParamID, double>> earlier;  // host changes in earlier blocks
    ParamID id;                                       // the host change of the block
    double value;
    std::map<ParamID, double> reported;               // what the delivery inside it reports
    double decayAfterwards;                           // the processor's Decay Time in the end
};

void PrintTo(const InBlockCase& c, std::ostream* out) { *out << c.name; }

class MeterBlockInsideAHostChange : public MirrorWithHostExchange,
                                    public ::testing::WithParamInterface<InBlockCase>
{};

TEST_P(MeterBlockInsideAHostChange, ReportsOnlyWhatTheProcessorChanged)
{
    const InBlockCase& c = GetParam();
    for (const auto& [id, value] : c.earlier)
        send(id, value);
    deliverAfterEachBlock(12);
    instance->componentHandler().clearRecords();

    untilAMeterBlockWaits();
    instance->inputChanges().add(c.id, 0, c.value);
    runBlockDeliveringInside();
    EXPECT_EQ(performed(), c.reported);

    deliverAfterEachBlock(12);  // the reports come back through the host, and more blocks pass
    EXPECT_EQ(performed(), c.reported);
    EXPECT_NEAR(activeValue(c.id), c.value, 1e-7);
    EXPECT_NEAR(activeValue(DecayTime), c.decayAfterwards, 1e-7);
}

// A change from the host is never reported back; switching sets reports the other set's values.
INSTANTIATE_TEST_SUITE_P(HostChanges, MeterBlockInsideAHostChange, ::testing::Values(
    InBlockCase{"DecayTime", {}, DecayTime, 0.7, {}, 0.7},
    InBlockCase{"SwitchToSetB", {{DecayTime, 0.7}}, AB, 1.0, {{DecayTime, 0.375}}, 0.375}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A Decay Time automation ramp on the audio thread while meter blocks are delivered on this one,
// about 60 times a second for two seconds. Every value reported for Decay Time must be at least
// the ramp value the host had handed over when the delivery began: an older one is a value from
// before the user's change.
TEST_F(MirrorWithHostExchange, AutomationRampIsNeverReportedBackStale)
{
    vst3host::InstanceOptions options;
    options.forwardEditsToProcessor = false;  // the ramp decides every block's value
    startInstance(options);
    constexpr int32 kRampBlock = 128;
    constexpr int kMaxSteps = 1 << 20;
    const auto ramp = [](int step) { return 0.25 + std::ldexp(static_cast<double>(step), -22); };

    std::atomic<int> handedOver{0};  // the ramp step of the block the audio thread runs
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        for (int step = 1; step < kMaxSteps && !stop.load(); ++step) {
            instance->inputChanges().add(DecayTime, 0, ramp(step));
            handedOver.store(step, std::memory_order_release);
            if (runBlock(kRampBlock) != kResultOk)
                break;
        }
    });

    int wrong = 0;
    size_t seen = 0;
    const int deliveredBefore = host->dataExchange().deliveredBlockCount();
    for (int delivery = 0; delivery < 120; ++delivery) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        const double floor = ramp(handedOver.load(std::memory_order_acquire));
        host->dataExchange().deliver();
        const auto& records = instance->componentHandler().records();
        for (; seen < records.size(); ++seen) {
            const auto& record = records[seen];
            if (record.kind == vst3host::EditRecord::Kind::Perform && record.id == DecayTime && record.value < floor)
                ++wrong;
        }
    }
    stop.store(true);
    audio.join();

    EXPECT_EQ(wrong, 0);
    EXPECT_GE(host->dataExchange().deliveredBlockCount() - deliveredBefore, 20);
}

}  // namespace
}  // namespace bundletest
