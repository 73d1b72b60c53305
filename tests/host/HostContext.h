// The host application object handed to plug-ins in initialize() and setHostContext():
// IHostApplication (name, messages and attribute lists), the plug-in interface support list,
// and, each switchable, the Linux run loop and the host's own data exchange.
#pragma once

#include "tests/host/DataExchangeHost.h"
#include "tests/host/RunLoop.h"

#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstpluginterfacesupport.h"
#include "pluginterfaces/base/smartpointer.h"

#include <string>

namespace Steinberg::Vst {
class PlugInterfaceSupport;
}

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

    // Whether queryInterface answers IDataExchangeHandler (off: plug-ins fall back to messages).
    // Decided before the plug-ins are created; off by default, as in most hosts.
    void setOffersDataExchange(bool offered) { dataExchangeOffered = offered; }
    bool offersDataExchange() const { return dataExchangeOffered; }
    DataExchangeHost& dataExchange() { return *exchange; }

    // One more interface that queryInterface answers (a test's own recording data exchange,
    // for instance); it stands behind the run loop and the host's own data exchange. Null
    // removes it.
    void setExtraInterface(const Steinberg::TUID extra, Steinberg::FUnknown* object);

    // One turn of the host's main loop: the run loop's clock moves on by `milliseconds`
    // (firing due timers), readable descriptors are served and sent data-exchange blocks are
    // delivered. Returns the number of callbacks made.
    int pump(std::uint64_t milliseconds);
    // Interfaces that IPlugInterfaceSupport reports as supported by this host.
    Steinberg::Vst::PlugInterfaceSupport& supportedInterfaces() { return *interfaceSupport; }

    DECLARE_FUNKNOWN_METHODS

private:
    std::string name;
    Steinberg::IPtr<RunLoop> loop;
    Steinberg::IPtr<Steinberg::Vst::PlugInterfaceSupport> interfaceSupport;
    Steinberg::IPtr<DataExchangeHost> exchange;
    Steinberg::TUID extraIid{};
    Steinberg::IPtr<Steinberg::FUnknown> extraObject;
    bool runLoopOffered = true;
    bool dataExchangeOffered = false;
};

} // namespace vst3host
