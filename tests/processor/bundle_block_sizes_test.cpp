// Whatever block size the host processes in, the reverb plays the same samples: blocks of 1,
// 17, 64 and 4096 samples give bit for bit what blocks of 512 give, through the set-up calls
// in either order, a second set-up at another rate, a preset chosen before the first block and
// channel counts other than stereo. The renders last past one ring length (3 s of delay),
// where anything written into the rings at the wrong place during the first block comes back.
#include "processor/EditorEditMessage.h"
#include "processor/ParameterIds.h"
#include "processor/ParameterTable.h"
#include "processor/StateImage.h"
#include "tests/host/LoadedBundle.h"
#include "tests/host/PluginInstance.h"

#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Every other block size's render is compared against the render in blocks of this size.
constexpr int32 kReferenceBlock = 512;
// 17 divides none of the render lengths, so each of its renders ends with a partial block.
constexpr int32 kBlockSizes[] = {1, 17, 64, 4096};
// Passed to setupProcessing as the largest block; it must be at least the largest entry of
// kBlockSizes.
constexpr int32 kMaxBlock = 4096;
constexpr double kSeconds = 3.2;         // past one ring length at any rate
constexpr double kPlayedSeconds = 0.5;   // before a change of set-up while playing
// At 48 kHz the noise runs from sample 24000 up to, but not including, sample 72000.
constexpr double kNoiseFrom = 0.5;       // seconds
constexpr double kNoiseUntil = 1.5;
constexpr float kNoiseLevel = 0.5f;
// The same preset index is converted to a normalized value and applied to the expected image, so
// both name one preset.
constexpr int kWetHallPreset = 2;

// Which of setBusArrangements and setupProcessing the render calls first.
enum class Order { BusesFirst, SetupFirst };
// What is chosen before the first block.
enum class Settings
{
    Defaults,
    // The preset arrives as a host parameter change at offset 0 of the first block.
    PresetAsHostChange,
    // The preset arrives as an editor edit message through the component's connection point.
    PresetAsEditorEdit,
    // The preset is written into the saved state, which is then restored.
    PresetInRestoredState,
    // Decay time and dry/wet are both sent at the top of their normalized range.
    LongDecayFullyWet,
};

// The default values give stereo buses, set up once, buses before rate, noise starting at 0.5 s
// and no settings chosen.
struct BlockSizeCase
{
    const char* name;
    double rate;
    Order order = Order::BusesFirst;
    double secondRate = 0.0;  // a second setupProcessing before the first block
    double laterRate = 0.0;   // played a while, then set up again at this rate
    bool noiseFromStart = false;
    Settings settings = Settings::Defaults;
    SpeakerArrangement buses = SpeakerArr::kStereo;
    // Zero means the buses are not changed; render tests for a nonzero value.
    SpeakerArrangement laterBuses = 0;  // played a while, then these buses
};

// Makes gtest print only the case's name instead of the bytes of the struct.
void PrintTo(const BlockSizeCase& c, std::ostream* os)
{
    *os << c.name;
}

using Channels = std::vector<std::vector<float>>;

// An impulse, then noise from 0.5 s (or from the first sample) to 1.5 s.
std::vector<float> testSignal(double rate, bool noiseFromStart, int64_t frames)
{
    std::vector<float> signal(static_cast<size_t>(frames), 0.0f);
    // A fixed seed gives every render the same noise, which a bit-for-bit comparison needs.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> noise(-kNoiseLevel, kNoiseLevel);
    const auto from = static_cast<int64_t>(noiseFromStart ? 0.0 : kNoiseFrom * rate);
    // Clamped to the length played: for a 0.5 s play at 48 kHz, until is 24000 rather than 72000.
    const auto until = std::min(frames, static_cast<int64_t>(kNoiseUntil * rate));
    for (int64_t i = from; i < until; ++i)
        signal[static_cast<size_t>(i)] = noise(rng);
    // Set after the noise so that, when the noise starts at sample 0, the impulse overwrites it.
    signal[0] = 1.0f;
    return signal;
}

class BlockSizes : public vst3host::LoadedBundle, public ::testing::WithParamInterface<BlockSizeCase>
{
protected:
    // The case's set-up and audio, processed in blocks of `block` samples; every output
    // channel, one after the other phase of the case.
    Channels render(int32 block)
    {
        const BlockSizeCase& param = GetParam();
        std::string error;
        // A fresh instance for each render, so no reverb state carries over from one block size to
        // the next.
        auto instance = vst3host::PluginInstance::create(*module, *host, error);
        EXPECT_TRUE(instance) << error;
        // An empty result makes the test's check for an empty reference fail.
        if (!instance)
            return {};
        const auto arrange = [&](SpeakerArrangement buses) {
            EXPECT_EQ(instance->setBusArrangements({buses}, {buses}), kResultOk);
        };
        const auto setUp = [&](double rate) {
            EXPECT_EQ(instance->setupProcessing(rate, kMaxBlock), kResultOk);
        };
        if (param.order == Order::BusesFirst) {
            arrange(param.buses);
            setUp(param.rate);
        } else {
            setUp(param.rate);
            arrange(param.buses);
        }
        // This second setupProcessing comes before activation, so the render runs at secondRate,
        // which sampleRate() then reports.
        if (param.secondRate > 0.0)
            setUp(param.secondRate);
        // Changes queued here are delivered with the first process call, after setActive.
        chooseSettings(*instance);
        EXPECT_EQ(instance->setActive(true), kResultOk);

        Channels output;
        const bool setUpAgain = param.laterRate > 0.0 || param.laterBuses != 0;
        if (setUpAgain) {
            // The first phase always plays noise from its first sample; the instance is then
            // deactivated so the buses or the rate can be changed and it can be activated again.
            play(*instance, block, instance->sampleRate(), kPlayedSeconds, true, output);
            EXPECT_EQ(instance->setActive(false), kResultOk);
            if (param.laterBuses != 0)
                arrange(param.laterBuses);
            if (param.laterRate > 0.0)
                setUp(param.laterRate);
            EXPECT_EQ(instance->setActive(true), kResultOk);
        }
        // sampleRate() is read again because laterRate may have replaced it. Both phases go into
        // the same rows, so a row added by a larger channel count holds only this phase.
        play(*instance, block, instance->sampleRate(), kSeconds, param.noiseFromStart, output);
        return output;
    }

private:
    void chooseSettings(vst3host::PluginInstance& instance)
    {
        const ParameterTable table;
        // The preset index as the normalized value that a host change, an editor edit or the
        // stored state carries.
        const double preset = table.toNormalized(LoadPreset, static_cast<float>(kWetHallPreset));
        switch (GetParam().settings) {
        case Settings::Defaults:
            break;
        case Settings::PresetAsHostChange:
            instance.inputChanges().add(LoadPreset, 0, preset);
            break;
        case Settings::LongDecayFullyWet:
            instance.inputChanges().add(DecayTime, 0, 1.0);
            instance.inputChanges().add(DryWet, 0, 1.0);
            break;
        case Settings::PresetAsEditorEdit: {
            IMessage* message = nullptr;
            TUID iid;
            // The IID is copied into a TUID because createInstance takes its arguments as
            // non-const.
            std::memcpy(iid, IMessage_iid, sizeof(TUID));
            ASSERT_EQ(host->createInstance(iid, iid, reinterpret_cast<void**>(&message)), kResultTrue);
            // owned() adopts the reference that createInstance returned, so the message is
            // released when this case's scope ends.
            const IPtr<IMessage> owner = owned(message);
            message->setMessageID(EditorEditMessage::kId);
            message->getAttributes()->setInt(EditorEditMessage::kParamId, LoadPreset);
            message->getAttributes()->setFloat(EditorEditMessage::kValue, preset);
            // The component receives the message the way it would arrive from the editor's side.
            FUnknownPtr<IConnectionPoint> point(instance.component());
            ASSERT_EQ(point->notify(message), kResultOk);
            break;
        }
        case Settings::PresetInRestoredState: {
            vst3host::SavedState state = instance.saveState();
            StateImage image{};
            // The memcpy below needs the saved component state to be exactly one image long.
            ASSERT_EQ(state.component.size(), sizeof(image));
            std::memcpy(image.data(), state.component.data(), sizeof(image));
            table.applyPreset(image.data(), kWetHallPreset);  // set A
            // The loaded-preset entry is written as well, so the restored state names the preset
            // whose values set A now holds.
            image[LoadPreset] = static_cast<float>(preset);
            std::memcpy(state.component.data(), image.data(), sizeof(image));
            ASSERT_EQ(instance.restoreState(state), kResultOk);
            break;
        }
        }
    }

    // Appends `seconds` of the test signal's output to `output`, one row per output channel.
    static void play(vst3host::PluginInstance& instance, int32 block, double rate, double seconds,
                     bool noiseFromStart, Channels& output)
    {
        // Rounded to whole frames: 3.2 s at 44.1 kHz gives 141120 frames.
        const auto frames = static_cast<int64_t>(std::llround(seconds * rate));
        const std::vector<float> signal = testSignal(rate, noiseFromStart, frames);
        vst3host::AudioBuffers& in = instance.inputs();
        vst3host::AudioBuffers& out = instance.outputs();
        // resize keeps the rows that already exist, so a second call appends to them; the max with
        // 0 keeps a negative channel count from becoming a huge size.
        output.resize(static_cast<size_t>(std::max<int32>(out.channelCount(0), 0)));
        for (int64_t start = 0; start < frames; start += block) {
            // The last block may be short: 153600 frames in blocks of 17 end with a block of 5.
            const auto n = static_cast<int32>(std::min<int64_t>(block, frames - start));
            for (int32 c = 0; c < in.channelCount(0); ++c)
                std::copy_n(signal.data() + start, n, in.channel(0, c));
            // A failed ASSERT here returns only from play; render goes on with what was appended
            // so far.
            ASSERT_EQ(instance.process(n), kResultOk);
            for (int32 c = 0; c < out.channelCount(0); ++c)
                output[static_cast<size_t>(c)].insert(output[static_cast<size_t>(c)].end(), out.channel(0, c),
                                                      out.channel(0, c) + n);
        }
    }
};

// Where two renders differ first, and by how much at most.
std::string difference(const Channels& reference, const Channels& output)
{
    if (output.size() != reference.size())
        return "other channel count";
    float largest = 0.0f;
    // SIZE_MAX marks that no sample has differed yet.
    size_t first = SIZE_MAX;
    for (size_t c = 0; c < reference.size(); ++c) {
        if (output[c].size() != reference[c].size())
            return "other length";
        for (size_t i = 0; i < reference[c].size(); ++i) {
            // An exact comparison: any difference at all counts.
            if (output[c][i] != reference[c][i])
                first = std::min(first, i);
            largest = std::max(largest, std::fabs(output[c][i] - reference[c][i]));
        }
    }
    // An empty string means the renders match, which is what the test compares against.
    if (first == SIZE_MAX)
        return {};
    std::ostringstream text;
    text << "largest difference " << largest << ", first at sample " << first;
    return text.str();
}

TEST_P(BlockSizes, PlayBitForBitWhatBlocksOf512Play)
{
    ASSERT_NO_FATAL_FAILURE(loadBundle(HALLMERE_BUNDLE_PATH));
    const Channels reference = render(kReferenceBlock);
    ASSERT_FALSE(reference.empty());
    float tail = 0.0f;  // the reverb was at work over the last second
    for (const auto& channel : reference)
        for (size_t i = channel.size() * 2 / 3; i < channel.size(); ++i)
            tail = std::max(tail, std::fabs(channel[i]));
    // Keeps a silent render from passing by matching another silent render.
    EXPECT_GT(tail, 1e-4f);
    for (const int32 block : kBlockSizes)
        EXPECT_EQ(difference(reference, render(block)), "") << "blocks of " << block;
}

constexpr double k44k1 = 44100.0;
constexpr double k48k = 48000.0;
constexpr double k96k = 96000.0;
constexpr double k192k = 192000.0;

BlockSizeCase ordered(const char* name, double rate, Order order)
{
    // Named, positional fields cover name and rate; each builder then changes only what its case
    // varies.
    BlockSizeCase c{name, rate};
    c.order = order;
    return c;
}

// With noise from the first sample: a tap-set crossfade in the first block would show.
BlockSizeCase withSettings(const char* name, double rate, Settings settings)
{
    BlockSizeCase c{name, rate};
    c.settings = settings;
    c.noiseFromStart = true;
    return c;
}

BlockSizeCase withBuses(const char* name, SpeakerArrangement buses, SpeakerArrangement laterBuses = 0)
{
    BlockSizeCase c{name, k48k};
    c.buses = buses;
    c.laterBuses = laterBuses;
    return c;
}

BlockSizeCase twoRates(const char* name, double rate, double secondRate, double laterRate)
{
    BlockSizeCase c{name, rate};
    c.secondRate = secondRate;
    c.laterRate = laterRate;
    return c;
}

BlockSizeCase noiseFromStart(const char* name, double rate)
{
    BlockSizeCase c{name, rate};
    c.noiseFromStart = true;
    return c;
}

// Each case's name becomes the suffix of its test's name, so the names must be unique and usable
// as test names.
INSTANTIATE_TEST_SUITE_P(
    SetUps, BlockSizes,
    ::testing::Values(ordered("BusesFirst44k1", k44k1, Order::BusesFirst),
                      ordered("BusesFirst48k", k48k, Order::BusesFirst),
                      ordered("BusesFirst96k", k96k, Order::BusesFirst),
                      ordered("BusesFirst192k", k192k, Order::BusesFirst),
                      ordered("SetupFirst44k1", k44k1, Order::SetupFirst),
                      ordered("SetupFirst48k", k48k, Order::SetupFirst),
                      ordered("SetupFirst96k", k96k, Order::SetupFirst),
                      ordered("SetupFirst192k", k192k, Order::SetupFirst),
                      twoRates("SecondSetupUp", k44k1, k96k, 0.0),
                      twoRates("SecondSetupDown", k96k, k48k, 0.0),
                      twoRates("RateUpWhilePlaying", k44k1, 0.0, k96k),
                      twoRates("RateDownWhilePlaying", k96k, 0.0, k48k),
                      noiseFromStart("NoiseFromTheFirstSample48k", k48k),
                      noiseFromStart("NoiseFromTheFirstSample96k", k96k),
                      withSettings("PresetInTheFirstBlock44k1", k44k1, Settings::PresetAsHostChange),
                      withSettings("PresetInTheFirstBlock48k", k48k, Settings::PresetAsHostChange),
                      withSettings("PresetFromTheEditor48k", k48k, Settings::PresetAsEditorEdit),
                      withSettings("PresetFromARestoredState48k", k48k, Settings::PresetInRestoredState),
                      withSettings("LongDecayFullyWet48k", k48k, Settings::LongDecayFullyWet),
                      withBuses("Mono", SpeakerArr::kMono),
                      withBuses("FourChannels", SpeakerArr::k40Music),
                      withBuses("StereoThenFourChannels", SpeakerArr::kStereo, SpeakerArr::k40Music)),
    [](const ::testing::TestParamInfo<BlockSizeCase>& testInfo) { return testInfo.param.name; });

}  // namespace
