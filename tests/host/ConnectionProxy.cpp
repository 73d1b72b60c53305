/*
 * Forwards each message from one connected source to a fixed destination and counts it, both by
 * message identifier and in total; with echoing on, the sender gets the message back after the
 * destination. Either side can set the source: the plug-in by calling `connect` on the proxy, or
 * the host through `connectSource`, which also asks the source to connect to the proxy. Only one
 * source is held at a time, and it must be disconnected before another can attach.
 */
#include "tests/host/ConnectionProxy.h"
#include "tests/host/InterfaceQuery.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace vst3host {

ConnectionProxy::ConnectionProxy(IConnectionPoint* destinationPoint) : destination(destinationPoint) { FUNKNOWN_CTOR }
ConnectionProxy::~ConnectionProxy() { FUNKNOWN_DTOR }

IMPLEMENT_REFCOUNT(ConnectionProxy)

tresult PLUGIN_API ConnectionProxy::queryInterface(const TUID queriedIid, void** obj) {
    // Only `FUnknown` and `IConnectionPoint` are answered; every other interface is refused.
    if (sameIid(queriedIid, FUnknown_iid) || sameIid(queriedIid, IConnectionPoint_iid))
        return answerQuery(static_cast<IConnectionPoint*>(this), obj);
    return refuseQuery(obj);
}

tresult PLUGIN_API ConnectionProxy::connect(IConnectionPoint* other) {
    if (!other)
        return kInvalidArgument;
    // A second connect is refused while a source is still held, even if it is the same one.
    if (source)
        return kResultFalse;
    source = other;
    return kResultTrue;
}

tresult PLUGIN_API ConnectionProxy::disconnect(IConnectionPoint* other) {
    // Only the source currently held can disconnect; any other pointer, or null, leaves the
    // connection as it is.
    if (!other || other != source)
        return kInvalidArgument;
    source = nullptr;
    return kResultTrue;
}

tresult PLUGIN_API ConnectionProxy::notify(IMessage* message) {
    if (!message || !destination)
        return kInvalidArgument;
    // A message with no identifier still counts towards the total but not under any identifier.
    if (const char* id = message->getMessageID())
        ++countsById[id];
    ++total;
    // The local reference keeps the sender alive for the echo even if the destination's `notify`
    // disconnects the source.
    IPtr<IConnectionPoint> sender = source;
    const tresult result = destination->notify(message);
    if (echoing && sender)
        sender->notify(message);
    return result;
}

tresult ConnectionProxy::connectSource(IConnectionPoint* sourcePoint) {
    if (!sourcePoint || source)
        return kInvalidArgument;
    // The proxy hands itself to the source, and the source is recorded only when that call returns
    // `kResultOk`.
    const tresult result = sourcePoint->connect(this);
    if (result == kResultOk)
        source = sourcePoint;
    return result;
}

tresult ConnectionProxy::disconnectSource() {
    if (!source)
        return kResultFalse;
    // The extra reference keeps the source alive through its own `disconnect`; the source is
    // cleared whatever that call returns.
    IPtr<IConnectionPoint> keep = source;
    const tresult result = keep->disconnect(this);
    source = nullptr;
    return result;
}

int ConnectionProxy::messageCount(const std::string& messageId) const {
    const auto it = countsById.find(messageId);
    return it == countsById.end() ? 0 : it->second;
}

} // namespace vst3host
