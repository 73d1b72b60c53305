// What the tests of the plug-in linked into the test, driven by the test host in each kind of
// host, share: the kinds, the block size and rate, the saved state of an instance, and the
// comparison of what two instances play.
#pragma once

#include "controller/ReverbController.h"
#include "processor/StateImage.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/host/PluginInstance.h"

#include <memory>
#include <ostream>

namespace host_modes {

inline constexpr Steinberg::int32 kBlockSize = 256;
inline constexpr double kSampleRate = 48000.0;
inline constexpr int kSettleBlocks = 40;  // 0.2 s: meter blocks come back and are mirrored

struct HostMode {
    const char* name;
    vst3host::HostKind kind;
};

inline void PrintTo(const HostMode& mode, std::ostream* out) { *out << mode.name; }

inline constexpr HostMode kHostModes[] = {{"Forwarding", vst3host::HostKind::Forwarding},
                                          {"Ardour", vst3host::HostKind::Ardour},
                                          {"Resending", vst3host::HostKind::Resending}};

// The plug-in linked into the test, processing stereo in a host of that kind.
std::unique_ptr<vst3host::BundleModule> inProcessModule();
std::unique_ptr<vst3host::PluginInstance> makeInstance(const vst3host::BundleModule& module, vst3host::HostKind kind,
                                                       Steinberg::IPtr<vst3host::HostContext>& host);

// The plug-in under test in a host of one kind, a reference instance in a forwarding host, and
// the editor of the first (its controller's view tree) when asked for. Test fixtures derive from
// it; the editor goes first, the hosts last.
struct HostedPair {
    void open(vst3host::HostKind kind, bool withEditor = true);

    std::unique_ptr<vst3host::BundleModule> module;
    Steinberg::IPtr<vst3host::HostContext> userHost, referenceHost;
    std::unique_ptr<vst3host::PluginInstance> instance, reference;
    MyCompanyName::ReverbController* controller = nullptr;
    std::unique_ptr<editor_test::EditorHarness> editor;
};

// The processor's state as a save writes it.
Steinberg::Vst::StateImage stateOf(vst3host::PluginInstance& instance);

// Both play an impulse alike: the level of each eighth of a second of response within 0.5 dB.
void expectSoundsAlike(vst3host::PluginInstance& played, vst3host::PluginInstance& expected);

} // namespace host_modes
