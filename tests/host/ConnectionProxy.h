// Connection proxy: the host puts one between the processor and the controller, as DAWs do,
// so neither side holds the other's connection point directly. It forwards messages and
// counts them by identifier.
#pragma once

#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/base/smartpointer.h"

#include <map>
#include <string>

namespace vst3host {

class ConnectionProxy final : public Steinberg::Vst::IConnectionPoint {
public:
    // `destination` receives what the connected source sends through this proxy.
    explicit ConnectionProxy(Steinberg::Vst::IConnectionPoint* destination);
    virtual ~ConnectionProxy();

    Steinberg::tresult PLUGIN_API connect(Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API disconnect(Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;

    // Connects `source` to the destination through this proxy.
    Steinberg::tresult connectSource(Steinberg::Vst::IConnectionPoint* source);
    // Disconnects the source again (the host's side of ending a connection).
    Steinberg::tresult disconnectSource();

    // A host that hands each message to both sides: after the destination, the sender gets it
    // back, on the same thread (Ardour).
    void echoToSender(bool echo) { echoing = echo; }

    int messageCount(const std::string& messageId) const;
    int totalMessages() const { return total; }

    DECLARE_FUNKNOWN_METHODS

private:
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> destination;
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> source;
    std::map<std::string, int> countsById;
    int total = 0;
    bool echoing = false;
};

} // namespace vst3host
