// The host application object handed to plug-ins in initialize() and setHostContext():
// IHostApplication (name, messages and attribute lists), the plug-in interface support list,
// and, when switched on, the Linux run loop.
#pragma once

#include "tests/host/RunLoop.h"

#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstpluginterfacesupport.h"
#include "pluginterfaces/base/smartpointer.h"

#include <string>

namespace Steinberg::Vst {
class PlugInterfaceSupport;
}

// The SDK's interfaces have no virtual destructors by design: objects end through release().
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace vst3host {

class HostContext final : public Steinberg::Vst::IHostApplication {
public:
    explicit HostContext(std::string hostName = "Hallmere Test Host");
    virtual ~HostContext();

    // IHostApplication
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;

    // Whether queryInterface answers Linux::IRunLoop (hosts such as Ardour answer it only
    // through an editor's frame: tests switch it off to cover that road).
    void setOffersRunLoop(bool offered) { runLoopOffered = offered; }
    bool offersRunLoop() const { return runLoopOffered; }
    RunLoop& runLoop() { return *loop; }

    // An extra interface that queryInterface answers (the native data exchange, for instance);
    // null removes it.
    void setExtraInterface(const Steinberg::TUID iid, Steinberg::FUnknown* object);
    // Interfaces that IPlugInterfaceSupport reports as supported by this host.
    Steinberg::Vst::PlugInterfaceSupport& supportedInterfaces() { return *interfaceSupport; }

    DECLARE_FUNKNOWN_METHODS

private:
    std::string name;
    Steinberg::IPtr<RunLoop> loop;
    Steinberg::IPtr<Steinberg::Vst::PlugInterfaceSupport> interfaceSupport;
    Steinberg::TUID extraIid{};
    Steinberg::IPtr<Steinberg::FUnknown> extraObject;
    bool runLoopOffered = true;
};

} // namespace vst3host

#pragma GCC diagnostic pop
