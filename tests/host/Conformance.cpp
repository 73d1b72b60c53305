/*
 * Runs named checks of a plug-in class against the host. Each check builds its own PluginInstance
 * through makeInstance and reports through Findings expect, fail and note. start confirms the bus
 * arrangements and starts processing, and processChecked runs one block and checks its result and
 * that the output is finite. Noise gives each check input that repeats exactly from its seed.
 * conformanceChecks holds the table of names, descriptions and functions, and runConformanceCheck
 * picks one by name and runs it on an empty Findings.
 */
#include "tests/host/Conformance.h"
#include "tests/host/PluginInstance.h"

#include "pluginterfaces/vst/ivstunits.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <sstream>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace vst3host {

namespace {

constexpr double kDefaultSampleRate = 44100.0;
constexpr int32 kDefaultBlock = 64;
// The largest block size handed to setup by default; VariableBlockSizes goes up to exactly this
// size.
constexpr int32 kMaxBlock = 8192;
constexpr int32 kTypicalMaxBlock = 1024;
constexpr int32 kTailBlock = 512;
// Blocks processed per activation in the life-cycle checks; SilenceProcessing runs four times this
// many per phase.
constexpr int kBlocksPerRun = 3;
constexpr int kLifeCycleIterations = 8;
// Output below this peak counts as silent once a finite tail has run out (-80 dB).
constexpr float kTailSilencePeak = 1e-4f;
// Longest finite tail the tail check waits for, in seconds of audio.
constexpr double kLongestCheckedTailSeconds = 30.0;
// How long output must stay silent once the reported tail has ended.
constexpr double kTailWatchSeconds = 1.0;

// Streams the value after the prefix, so numbers of any type are formatted the same way in
// messages.
template <typename T>
std::string text(const std::string& a, const T& value) {
    std::ostringstream s;
    s << a << value;
    return s.str();
}

// Deterministic noise in -0.5..0.5: the checks must behave the same on every run.
class Noise {
public:
    explicit Noise(uint32 seed) : state(seed) {}
    // A linear congruential step that wraps in 32 bits. The top 24 bits scaled by 2^24 fall in
    // 0..1, and subtracting 0.5 gives -0.5..0.5; for example, state >> 8 equal to 2^23 gives 0.
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) - 0.5f;
    }
    // Fills numSamples of every channel of every bus, in bus, channel, sample order, so the same
    // seed and call sequence give the same input.
    void fill(AudioBuffers& buffers, int32 numSamples) {
        for (int32 bus = 0; bus < buffers.busCount(); ++bus)
            for (int32 c = 0; c < buffers.channelCount(bus); ++c)
                for (int32 i = 0; i < numSamples; ++i)
                    buffers.channel(bus, c)[i] = next();
    }

private:
    uint32 state;
};

// A failed creation is recorded here, so each caller only returns on null.
std::unique_ptr<PluginInstance> makeInstance(const ConformanceTarget& target, Findings& findings) {
    std::string error;
    auto instance = PluginInstance::create(target.module, target.host, error, target.classId);
    if (!instance)
        findings.fail("could not create the instance: " + error);
    return instance;
}

// Confirms the arrangements the plug-in reports, as a host does before processing.
tresult confirmArrangements(PluginInstance& instance) {
    // Index 0 holds the input arrangements and index 1 the outputs, one per audio bus in bus
    // order.
    std::vector<SpeakerArrangement> arrangements[2];
    const BusDirection directions[2] = {kInput, kOutput};
    for (int d = 0; d < 2; ++d) {
        const int32 count = instance.component()->getBusCount(kAudio, directions[d]);
        for (int32 i = 0; i < count; ++i) {
            SpeakerArrangement arrangement = SpeakerArr::kEmpty;
            instance.processor()->getBusArrangement(directions[d], i, arrangement);
            arrangements[d].push_back(arrangement);
        }
    }
    // The result matters only to BusConsistency; the other callers ignore it.
    return instance.setBusArrangements(arrangements[0], arrangements[1]);
}

// Arrangements are confirmed before processing starts, and only the start is judged. The default
// maximum block is 8192 samples.
bool start(PluginInstance& instance, Findings& findings, double sampleRate = kDefaultSampleRate,
           int32 maxBlock = kMaxBlock) {
    confirmArrangements(instance);
    return findings.expect(instance.startProcessing(sampleRate, maxBlock),
                           text("processing did not start at ", sampleRate) + " Hz");
}

// Returns false at the first failed expectation, so callers can skip checks that need a valid
// block.
bool processChecked(PluginInstance& instance, Findings& findings, int32 numSamples, const std::string& where) {
    const tresult result = instance.process(numSamples);
    if (!findings.expect(result == kResultOk, where + text(": process returned ", result)))
        return false;
    return findings.expect(instance.outputs().allFinite(numSamples), where + ": output holds NaN or infinity");
}

// Names are compared over the whole array, including any bytes after the terminator.
bool sameBusInfo(const BusInfo& a, const BusInfo& b) {
    return a.mediaType == b.mediaType && a.direction == b.direction && a.channelCount == b.channelCount &&
           std::memcmp(a.name, b.name, sizeof(a.name)) == 0 && a.busType == b.busType && a.flags == b.flags;
}

const char* directionName(BusDirection d) { return d == kInput ? "input" : "output"; }
// Any media type other than audio is labelled event.
const char* mediaName(MediaType m) { return m == kAudio ? "audio" : "event"; }

// ---------------------------------------------------------------------------------------------

void checkBusScan(const ConformanceTarget& target, Findings& f) {
    auto instance = makeInstance(target, f);
    if (!instance)
        return;
    IComponent* component = instance->component();
    int32 totalBuses = 0;
    for (MediaType type : {MediaType(kAudio), MediaType(kEvent)}) {
        for (BusDirection direction : {BusDirection(kInput), BusDirection(kOutput)}) {
            const std::string where = std::string(mediaName(type)) + " " + directionName(direction) + " bus ";
            const int32 count = component->getBusCount(type, direction);
            // A negative count skips that media and direction pair and adds nothing to the total.
            if (!f.expect(count >= 0, where + text("count is negative: ", count)))
                continue;
            totalBuses += count;
            bool auxSeen = false;
            for (int32 i = 0; i < count; ++i) {
                BusInfo info{};
                if (!f.expect(component->getBusInfo(type, direction, i, info) == kResultOk,
                              where + text("", i) + ": getBusInfo failed"))
                    continue;
                const auto label = where + text("", i);
                f.expect(info.mediaType == type, label + ": wrong media type");
                f.expect(info.direction == direction, label + ": wrong direction");
                f.expect(info.name[0] != 0, label + ": has no name");
                f.expect(info.channelCount >= 0, label + ": negative channel count");
                if (type == kAudio)
                    f.expect(info.channelCount > 0, label + ": audio bus without channels");
                f.expect(info.busType == kMain || info.busType == kAux, label + ": unknown bus type");
                // Main buses must come before aux buses: main, main, aux passes, while aux, main
                // fails on the main bus.
                if (info.busType == kAux)
                    auxSeen = true;
                else
                    f.expect(!auxSeen, label + ": main bus after an aux bus");
            }
            BusInfo info{};
            // The index equal to the count must be refused, just like -1 below.
            f.expect(component->getBusInfo(type, direction, count, info) != kResultOk,
                     where + "index past the end answered kResultOk");
            f.expect(component->getBusInfo(type, direction, -1, info) != kResultOk,
                     where + "index -1 answered kResultOk");
        }
    }
    f.expect(totalBuses > 0, "the component has no bus at all");
    f.expect(instance->processor()->canProcessSampleSize(kSample32) == kResultTrue,
             "32-bit samples are not supported");
}

void checkBusConsistency(const ConformanceTarget& target, Findings& f) {
    auto instance = makeInstance(target, f);
    if (!instance)
        return;
    IComponent* component = instance->component();
    for (MediaType type : {MediaType(kAudio), MediaType(kEvent)}) {
        for (BusDirection direction : {BusDirection(kInput), BusDirection(kOutput)}) {
            const int32 count = component->getBusCount(type, direction);
            for (int32 i = 0; i < count; ++i) {
                const auto label = std::string(mediaName(type)) + " " + directionName(direction) + text(" bus ", i);
                BusInfo first{}, second{};
                // The same bus is asked twice to catch information that changes between calls.
                component->getBusInfo(type, direction, i, first);
                component->getBusInfo(type, direction, i, second);
                f.expect(sameBusInfo(first, second), label + ": getBusInfo answers differently when asked twice");
                if (type == kAudio) {
                    SpeakerArrangement arrangement = SpeakerArr::kEmpty;
                    if (f.expect(instance->processor()->getBusArrangement(direction, i, arrangement) == kResultOk,
                                 label + ": getBusArrangement failed"))
                        f.expect(SpeakerArr::getChannelCount(arrangement) == first.channelCount,
                                 label + ": arrangement and channel count disagree");
                }
                // Each bus is deactivated and then set back to its default activation from
                // kDefaultActive, so buses end where they started.
                f.expect(component->activateBus(type, direction, i, false) == kResultOk, label + ": deactivation failed");
                f.expect(component->activateBus(type, direction, i, (first.flags & BusInfo::kDefaultActive) != 0) ==
                             kResultOk,
                         label + ": reactivation failed");
            }
        }
    }
    f.expect(confirmArrangements(*instance) == kResultOk, "the plug-in refuses its own bus arrangements");
}

void checkParameterScan(const ConformanceTarget& target, Findings& f) {
    auto instance = makeInstance(target, f);
    if (!instance)
        return;
    IEditController* controller = instance->controller();
    const int32 count = controller->getParameterCount();
    if (!f.expect(count >= 0, text("negative parameter count: ", count)))
        return;

    // The root unit is always known, so a plug-in without IUnitInfo passes when every parameter
    // uses the root unit.
    std::set<int32> unitIds{kRootUnitId};
    FUnknownPtr<IUnitInfo> units(controller);
    if (units)
        for (int32 i = 0; i < units->getUnitCount(); ++i) {
            UnitInfo unit{};
            if (units->getUnitInfo(i, unit) == kResultOk)
                unitIds.insert(unit.id);
        }

    std::set<ParamID> ids;
    int bypassCount = 0;
    for (int32 i = 0; i < count; ++i) {
        ParameterInfo info{};
        if (!f.expect(controller->getParameterInfo(i, info) == kResultOk, text("getParameterInfo failed at index ", i)))
            continue;
        const std::string label = text("parameter ", info.id);
        // insert reports false for an id already seen, which marks a duplicate.
        f.expect(ids.insert(info.id).second, label + ": id used twice");
        f.expect(info.title[0] != 0, label + ": has no title");
        f.expect(info.stepCount >= 0, label + text(": negative step count ", info.stepCount));
        f.expect(std::isfinite(info.defaultNormalizedValue) && info.defaultNormalizedValue >= 0.0 &&
                     info.defaultNormalizedValue <= 1.0,
                 label + text(": default is not normalised: ", info.defaultNormalizedValue));
        const bool readOnly = (info.flags & ParameterInfo::kIsReadOnly) != 0;
        // Read-only and automatable together are refused.
        f.expect(!(readOnly && (info.flags & ParameterInfo::kCanAutomate)), label + ": read-only yet automatable");
        if (info.flags & ParameterInfo::kIsBypass) {
            ++bypassCount;
            // A bypass must be a two-state toggle, which is step count 1.
            f.expect(info.stepCount == 1, label + ": bypass is not a toggle (step count 1)");
        }
        f.expect(unitIds.count(info.unitId) == 1, label + text(": unknown unit ", info.unitId));
        const ParamValue current = controller->getParamNormalized(info.id);
        f.expect(std::isfinite(current) && current >= 0.0 && current <= 1.0,
                 label + text(": current value is not normalised: ", current));
        // The default is converted to a plain value only to make sure the conversion gives a
        // finite number.
        f.expect(std::isfinite(controller->normalizedParamToPlain(info.id, info.defaultNormalizedValue)),
                 label + ": default has no finite plain value");
    }
    // Zero bypass parameters are allowed; two or more fail.
    f.expect(bypassCount <= 1, text("more than one bypass parameter: ", bypassCount));
    ParameterInfo info{};
    f.expect(controller->getParameterInfo(count, info) != kResultOk, "index past the end answered kResultOk");
    f.expect(controller->getParameterInfo(-1, info) != kResultOk, "index -1 answered kResultOk");
}

void checkTerminateInitialize(const ConformanceTarget& target, Findings& f) {
    auto instance = makeInstance(target, f);
    if (!instance)
        return;
    // Terminate and initialize run again on the same objects with the same host context.
    f.expect(instance->component()->terminate() == kResultOk, "component terminate failed");
    f.expect(instance->component()->initialize(&target.host) == kResultOk, "component initialize again failed");
    // Only a separate controller goes through its own cycle. It then gets the handler again and
    // the component's state, as after a fresh creation.
    if (!instance->isSingleComponent()) {
        f.expect(instance->controller()->terminate() == kResultOk, "controller terminate failed");
        f.expect(instance->controller()->initialize(&target.host) == kResultOk, "controller initialize again failed");
        instance->controller()->setComponentHandler(&instance->componentHandler());
        f.expect(instance->syncControllerFromComponent() == kResultOk, "controller refused the component state");
    }
    if (start(*instance, f))
        processChecked(*instance, f, kDefaultBlock, "after initialize again");
}

void checkStateTransitions(const ConformanceTarget& target, Findings& f) {
    auto instance = makeInstance(target, f);
    if (!instance)
        return;
    confirmArrangements(*instance);
    // The loop stops after the first iteration that records a failure.
    for (int iteration = 0; iteration < kLifeCycleIterations && f.passed(); ++iteration) {
        const std::string when = text("iteration ", iteration);
        // Even iterations run at 44100 Hz and odd ones at 48000 Hz, so every activation changes
        // the rate.
        const double rate = iteration % 2 ? 48000.0 : kDefaultSampleRate;
        f.expect(instance->setupProcessing(rate, kMaxBlock) == kResultOk, when + ": setupProcessing failed");
        f.expect(instance->setActive(true) == kResultOk, when + ": setActive(true) failed");
        const tresult processing = instance->setProcessing(true);
        // kNotImplemented is accepted for setProcessing in both directions.
        f.expect(processing == kResultOk || processing == kNotImplemented, when + ": setProcessing(true) failed");
        for (int block = 0; block < kBlocksPerRun; ++block)
            processChecked(*instance, f, kDefaultBlock, when);
        const tresult stopping = instance->setProcessing(false);
        f.expect(stopping == kResultOk || stopping == kNotImplemented, when + ": setProcessing(false) failed");
        f.expect(instance->setActive(false) == kResultOk, when + ": setActive(false) failed");
    }
}

void checkSuspendResume(const ConformanceTarget& target, Findings& f) {
    auto instance = makeInstance(target, f);
    if (!instance || !start(*instance, f))
        return;
    Noise noise(7);
    // Each rate is preceded by one block at the previous setup, then suspend, setup at the new
    // rate and resume.
    const double rates[] = {96000.0, kDefaultSampleRate, 48000.0};
    for (double rate : rates) {
        noise.fill(instance->inputs(), kDefaultBlock);
        processChecked(*instance, f, kDefaultBlock, "before suspending");
        // The result of setProcessing is not judged during suspend and resume.
        instance->setProcessing(false);
        f.expect(instance->setActive(false) == kResultOk, "suspend failed");
        f.expect(instance->setupProcessing(rate, kMaxBlock) == kResultOk, text("setupProcessing while suspended at ", rate));
        f.expect(instance->setActive(true) == kResultOk, "resume failed");
        instance->setProcessing(true);
        noise.fill(instance->inputs(), kDefaultBlock);
        processChecked(*instance, f, kDefaultBlock, text("after resuming at ", rate));
    }
}

// Output channels flagged silent must really be silent.
void expectFlaggedOutputsSilent(PluginInstance& instance, Findings& f, int32 numSamples, const std::string& where) {
    AudioBuffers& out = instance.outputs();
    for (int32 bus = 0; bus < out.busCount(); ++bus) {
        const uint64 flags = out.busBuffers()[bus].silenceFlags;
        // silenceFlags has 64 bits, so at most the first 64 channels of each bus are checked.
        for (int32 c = 0; c < out.channelCount(bus) && c < 64; ++c) {
            if (!(flags & (uint64(1) << c)))
                continue;
            const float* samples = out.channel(bus, c);
            // Flagged channels must hold exact zeros; tiny residues count as sound.
            const bool silent = std::all_of(samples, samples + numSamples, [](float s) { return s == 0.0f; });
            f.expect(silent, where + text(": output channel ", c) + " is flagged silent but is not");
        }
    }
}

void checkSilenceProcessing(const ConformanceTarget& target, Findings& f) {
    auto instance = makeInstance(target, f);
    if (!instance || !start(*instance, f))
        return;
    Noise noise(11);
    // Silent input with its flags, first from rest, then right after audio.
    for (int phase = 0; phase < 2; ++phase) {
        // Phase 1 feeds one unflagged noise block first, so the silent blocks follow real audio.
        if (phase == 1) {
            noise.fill(instance->inputs(), kDefaultBlock);
            instance->inputs().setSilenceFlags(false);
            processChecked(*instance, f, kDefaultBlock, "audio before silence");
        }
        // Twelve silent, flagged blocks per phase.
        for (int block = 0; block < kBlocksPerRun * 4; ++block) {
            instance->inputs().fill(0.0f);
            instance->inputs().setSilenceFlags(true);
            const std::string where = phase == 0 ? "silence from rest" : "silence after audio";
            if (processChecked(*instance, f, kDefaultBlock, where))
                expectFlaggedOutputsSilent(*instance, f, kDefaultBlock, where);
        }
    }
    // Every combination of flagged input channels (flagged ones zero, the others audio).
    AudioBuffers& in = instance->inputs();
    // Only the first input bus is varied, capped at 8 channels, which gives at most 256 masks. A
    // stereo bus tries masks 0 to 3.
    const int32 channels = in.busCount() > 0 ? std::min<int32>(in.channelCount(0), 8) : 0;
    for (uint64 mask = 0; mask < (uint64(1) << channels); ++mask) {
        noise.fill(in, kDefaultBlock);
        for (int32 c = 0; c < channels; ++c)
            if (mask & (uint64(1) << c))
                std::fill(in.channel(0, c), in.channel(0, c) + kDefaultBlock, 0.0f);
        // All flags are cleared first, then bus 0 gets exactly the mask of zeroed channels.
        in.setSilenceFlags(false);
        in.busBuffers()[0].silenceFlags = mask;
        const std::string where = text("input silence mask ", mask);
        if (processChecked(*instance, f, kDefaultBlock, where))
            expectFlaggedOutputsSilent(*instance, f, kDefaultBlock, where);
    }
}

// The first parameter in instance order that is automatable and not read-only.
std::optional<ParamID> firstAutomatable(PluginInstance& instance) {
    for (const auto& p : instance.parameters())
        if ((p.info.flags & ParameterInfo::kCanAutomate) && !(p.info.flags & ParameterInfo::kIsReadOnly))
            return p.info.id;
    return std::nullopt;
}

void checkFlush(const ConformanceTarget& target, Findings& f) {
    auto instance = makeInstance(target, f);
    if (!instance || !start(*instance, f))
        return;
    const auto parameter = firstAutomatable(*instance);
    // No buses at all: the host only delivers parameter changes.
    {
        // The change is delivered by processRaw along with an otherwise bus-free call.
        if (parameter)
            instance->inputChanges().add(*parameter, 0, 0.5);
        ProcessData data;
        data.numSamples = 0;
        data.symbolicSampleSize = kSample32;
        f.expect(instance->processRaw(data) == kResultOk, "flush without buses failed");
    }
    // Buses present with no channels and no buffers, as the host flushes a bus it does not feed.
    {
        // One entry per bus, each with zero channels and null buffers, so the plug-in sees buses
        // it cannot write to.
        std::vector<AudioBusBuffers> ins(static_cast<std::size_t>(instance->inputs().busCount()));
        std::vector<AudioBusBuffers> outs(static_cast<std::size_t>(instance->outputs().busCount()));
        for (auto* list : {&ins, &outs})
            for (auto& bus : *list) {
                bus.numChannels = 0;
                bus.silenceFlags = 0;
                bus.channelBuffers32 = nullptr;
            }
        if (parameter)
            instance->inputChanges().add(*parameter, 0, 0.25);
        ProcessData data;
        data.numSamples = 0;
        data.symbolicSampleSize = kSample32;
        data.numInputs = static_cast<int32>(ins.size());
        data.numOutputs = static_cast<int32>(outs.size());
        // Empty lists are passed as null pointers.
        data.inputs = ins.empty() ? nullptr : ins.data();
        data.outputs = outs.empty() ? nullptr : outs.data();
        f.expect(instance->processRaw(data) == kResultOk, "flush with empty buses failed");
    }
    // A normal block afterwards checks that the plug-in still processes after both flushes.
    Noise(3).fill(instance->inputs(), kDefaultBlock);
    processChecked(*instance, f, kDefaultBlock, "audio after the flushes");
}

void checkVariableBlockSizes(const ConformanceTarget& target, Findings& f) {
    auto instance = makeInstance(target, f);
    if (!instance || !start(*instance, f))
        return;
    // The list includes 0 three times, tiny and odd sizes, the maximum and one below it, and
    // returns to 64 at the end.
    const int32 sizes[] = {64, 0, 1, 2, 3, 17, 128, 0, 511, 1000, kMaxBlock, 5, 0, 4096, kMaxBlock - 1, 64};
    Noise noise(5);
    for (int32 size : sizes) {
        noise.fill(instance->inputs(), size);
        processChecked(*instance, f, size, text("block of ", size));
    }
}

void checkSampleRates(const ConformanceTarget& target, Findings& f) {
    auto instance = makeInstance(target, f);
    if (!instance)
        return;
    confirmArrangements(*instance);
    // The last rate is not a whole number, to test rates no device would use.
    const double rates[] = {22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0,
                            176400.0, 192000.0, 384000.0, 12345.678};
    Noise noise(13);
    for (double rate : rates) {
        const std::string where = text("at ", rate) + " Hz";
        // A rate that fails to start is skipped and does not stop the other rates.
        if (!f.expect(instance->startProcessing(rate, kTypicalMaxBlock), where + ": processing did not start"))
            continue;
        for (int block = 0; block < kBlocksPerRun + 1; ++block) {
            // Blocks of 512 stay within the 1024-sample maximum set for these rates; each rate
            // gets four blocks.
            noise.fill(instance->inputs(), 512);
            processChecked(*instance, f, 512, where);
        }
        // Processing stops so the next rate starts from a stopped instance.
        instance->stopProcessing();
    }
}

void checkBypassPersistence(const ConformanceTarget& target, Findings& f) {
    auto first = makeInstance(target, f);
    if (!first)
        return;
    const auto bypass = first->bypassParameter();
    if (!bypass) {
        f.note("no bypass parameter: nothing to persist");
        return;
    }
    if (!start(*first, f))
        return;
    // Normalized 1.0 switches bypass on at the first sample of the next block.
    first->inputChanges().add(*bypass, 0, 1.0);
    processChecked(*first, f, kDefaultBlock, "bypass switched on");
    // Processing stops before the state is saved.
    first->stopProcessing();
    const SavedState state = first->saveState();
    f.expect(!state.component.empty(), "the component saved no state");

    auto second = makeInstance(target, f);
    if (!second)
        return;
    // The second instance is fresh, so everything it knows about bypass comes from the restored
    // state.
    f.expect(second->restoreState(state) == kResultOk, "the saved state was refused");
    // At least 0.5 counts as on for the two-state bypass.
    f.expect(second->controller()->getParamNormalized(*bypass) >= 0.5,
             "bypass is off in the controller after restoring a bypassed state");
    const SavedState again = second->saveState();
    // The component state must match byte for byte after a restore and a new save.
    f.expect(again.component == state.component, "restoring and saving again changed the component state");
}

void checkAutomation(const ConformanceTarget& target, Findings& f) {
    auto instance = makeInstance(target, f);
    if (!instance || !start(*instance, f))
        return;
    std::vector<ParamID> automatable;
    for (const auto& p : instance->parameters())
        if ((p.info.flags & ParameterInfo::kCanAutomate) && !(p.info.flags & ParameterInfo::kIsReadOnly))
            automatable.push_back(p.info.id);
    if (automatable.empty()) {
        f.note("no automatable parameter");
        return;
    }
    // Each of the three spacings runs 8 blocks of 256 samples, so a spacing of 1 adds 256 points
    // per parameter per block.
    constexpr int32 kBlock = 256;
    constexpr int kBlocks = 8;
    const int32 everyFew[] = {1, 4, 16};
    Noise noise(17);
    for (int32 every : everyFew) {
        for (int block = 0; block < kBlocks; ++block) {
            for (std::size_t n = 0; n < automatable.size(); ++n) {
                for (int32 offset = 0; offset < kBlock; offset += every) {
                    // Each parameter ramps over the run, starting at its own phase.
                    const double position = (block * kBlock + offset) / double(kBlocks * kBlock);
                    instance->inputChanges().add(automatable[n], offset, std::fmod(position + n * 0.37, 1.0));
                }
                // Every block ends with a point at its last sample set to 1.0, so offset 255 may
                // carry two points.
                instance->inputChanges().add(automatable[n], kBlock - 1, 1.0);
            }
            noise.fill(instance->inputs(), kBlock);
            processChecked(*instance, f, kBlock, text("automation every ", every) + " samples");
        }
    }
}

// After one block of audio and the reported latency plus tail of silence, output must stay silent.
void expectSilenceAfterTail(PluginInstance& instance, Findings& f, uint64 tail) {
    constexpr int32 kBlock = kTailBlock;
    const std::string where = text("at ", instance.sampleRate()) + " Hz";
    // The latency is added because output is delayed by it before the tail can even start.
    const uint64 mustEndAfter = instance.processor()->getLatencySamples() + tail;
    Noise(19).fill(instance.inputs(), kBlock);
    if (!processChecked(instance, f, kBlock, where + ": audio before the tail"))
        return;
    // Inputs are zeroed once and stay zero for every block that follows.
    instance.inputs().fill(0.0f);
    uint64 silentSamples = 0;
    float peakAfterTail = 0.0f;
    // The output is watched for a while after the tail: an echo due later must not escape.
    const auto watchSamples = static_cast<uint64>(kTailWatchSeconds * instance.sampleRate());
    // At 44100 Hz the watch adds 44100 samples. With no latency and a tail of 1000, blocks are
    // judged from the one starting at 1024, and the loop ends after 90 blocks (46080 ≥ 45612).
    while (silentSamples < mustEndAfter + kBlock + watchSamples) {
        if (!processChecked(instance, f, kBlock, where + ": tail"))
            return;
        silentSamples += kBlock;
        // Only whole blocks that begin after the tail has ended are judged.
        if (silentSamples - kBlock >= mustEndAfter)
            peakAfterTail = std::max(peakAfterTail, instance.outputs().peak(kBlock));
    }
    f.expect(peakAfterTail < kTailSilencePeak, where + text(": output still sounds after the reported tail of ", tail) +
                                                   text(" samples: peak ", peakAfterTail));
}

void checkTail(const ConformanceTarget& target, Findings& f) {
    auto instance = makeInstance(target, f);
    if (!instance)
        return;
    // The tail is asked for twice and both answers must agree.
    const uint32 tail = instance->processor()->getTailSamples();
    f.expect(instance->processor()->getTailSamples() == tail, "the tail changes between two questions");
    // The infinite tail value is noted rather than waited for.
    if (tail == kInfiniteTail) {
        f.note("infinite tail: output may ring for ever");
        return;
    }
    // The limit is 30 s at 44.1 kHz, or 1,323,000 samples, and it is applied at both rates.
    if (tail > static_cast<uint64>(kLongestCheckedTailSeconds * kDefaultSampleRate)) {
        f.note(text("tail of ", tail) + " samples is too long to wait for");
        return;
    }
    // Two common rates, blocks of the set-up's maximum size: a plug-in is surely in its normal mode.
    for (double rate : {48000.0, kDefaultSampleRate}) {
        // The maximum block is set to 512, the size every tail block uses.
        if (!start(*instance, f, rate, kTailBlock))
            return;
        expectSilenceAfterTail(*instance, f, tail);
        instance->stopProcessing();
    }
}

void checkInputsNotOverwritten(const ConformanceTarget& target, Findings& f) {
    auto instance = makeInstance(target, f);
    if (!instance || !start(*instance, f))
        return;
    Noise noise(23);
    AudioBuffers& in = instance->inputs();
    for (int block = 0; block < kBlocksPerRun * 2; ++block) {
        noise.fill(in, kDefaultBlock);
        // Copies of the input are taken after filling and before processing, in bus and channel
        // order.
        std::vector<std::vector<float>> before;
        for (int32 bus = 0; bus < in.busCount(); ++bus)
            for (int32 c = 0; c < in.channelCount(bus); ++c)
                before.emplace_back(in.channel(bus, c), in.channel(bus, c) + kDefaultBlock);
        // Outputs are filled with a non-zero value before processing.
        instance->outputs().fill(0.125f);
        if (!processChecked(*instance, f, kDefaultBlock, "input overwrite"))
            return;
        // The index walks the copies in the same bus and channel order they were taken.
        std::size_t index = 0;
        for (int32 bus = 0; bus < in.busCount(); ++bus)
            for (int32 c = 0; c < in.channelCount(bus); ++c, ++index)
                f.expect(std::equal(before[index].begin(), before[index].end(), in.channel(bus, c)),
                         text("process wrote into input bus ", bus) + text(" channel ", c));
    }
}

void checkTempoAndTransport(const ConformanceTarget& target, Findings& f) {
    auto instance = makeInstance(target, f);
    if (!instance || !start(*instance, f))
        return;
    // The tempos include extremes (1 and 999) and a fractional value.
    const double tempos[] = {120.0, 60.0, 240.0, 33.3, 300.0, 1.0, 999.0};
    Noise noise(29);
    for (double tempo : tempos) {
        instance->setTempo(tempo);
        noise.fill(instance->inputs(), kDefaultBlock);
        processChecked(*instance, f, kDefaultBlock, text("tempo ", tempo));
    }
    // A stopped transport without a valid tempo.
    instance->processContext().state = 0;
    // The context's state is zeroed, so none of its fields is flagged valid.
    processChecked(*instance, f, kDefaultBlock, "no transport information");
    // Neither a context nor parameter changes, as some hosts send: processRaw would fill both
    // in, so the plug-in is called directly.
    ProcessData data;
    data.numSamples = kDefaultBlock;
    data.symbolicSampleSize = kSample32;
    data.numInputs = instance->inputs().busCount();
    data.numOutputs = instance->outputs().busCount();
    data.inputs = instance->inputs().busBuffers();
    data.outputs = instance->outputs().busBuffers();
    f.expect(instance->processor()->process(data) == kResultOk, "process without a context failed");
    f.expect(instance->outputs().allFinite(kDefaultBlock), "output holds NaN or infinity without a context");
}

} // namespace

// All failures come before all notes, one indented line each.
std::string Findings::report() const {
    std::ostringstream s;
    for (const auto& failure : failures)
        s << "  FAIL: " << failure << "\n";
    for (const auto& n : notes)
        s << "  note: " << n << "\n";
    return s.str();
}

const std::vector<ConformanceCheck>& conformanceChecks() {
    // A static local, built once on the first call; runConformanceCheck searches it in this order.
    static const std::vector<ConformanceCheck> checks = {
        {"BusScan", "buses are complete, named, typed and refuse bad indices", checkBusScan},
        {"BusConsistency", "bus information, arrangements and activation agree", checkBusConsistency},
        {"ParameterScan", "unique ids, titles, step counts, normalised defaults, at most one bypass",
         checkParameterScan},
        {"TerminateInitialize", "terminate and initialize again, then process", checkTerminateInitialize},
        {"StateTransitions", "the valid set-up, activation and processing sequence, repeated",
         checkStateTransitions},
        {"SuspendResume", "deactivation, new set-up and reactivation between blocks", checkSuspendResume},
        {"SilenceProcessing", "silent input with silence flags; flagged outputs are silent", checkSilenceProcessing},
        {"Flush", "zero-sample calls without buffers deliver parameters", checkFlush},
        {"VariableBlockSizes", "blocks of any size up to the maximum, 0 included", checkVariableBlockSizes},
        {"SampleRates", "22.05 kHz to 384 kHz and odd rates", checkSampleRates},
        {"BypassPersistence", "bypass survives the saved state", checkBypassPersistence},
        {"Automation", "parameter points every few samples", checkAutomation},
        {"Tail", "the reported tail is stable and output ends after it", checkTail},
        {"InputsNotOverwritten", "process never writes into the input buffers", checkInputsNotOverwritten},
        {"TempoAndTransport", "changing tempo, no transport and no context", checkTempoAndTransport},
    };
    return checks;
}

Findings runConformanceCheck(const std::string& name, const ConformanceTarget& target) {
    Findings findings;
    const auto& checks = conformanceChecks();
    // The name must match exactly. An unknown name becomes a failure in the returned findings.
    const auto it = std::find_if(checks.begin(), checks.end(), [&](const ConformanceCheck& c) { return c.name == name; });
    if (it == checks.end())
        findings.fail("no conformance check named " + name);
    else
        it->run(target, findings);
    return findings;
}

} // namespace vst3host
