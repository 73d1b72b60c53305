/*
 * Implements the host application object. queryInterface checks, in fixed order, the application
 * itself, the interface-support list, the run loop and the data exchange (each only while switched
 * on), and finally the one extra interface, which it forwards to its object. createInstance makes
 * only host messages and attribute lists. pump makes one turn of the main loop and adds up the
 * callbacks of timers, descriptors and data-exchange deliveries.
 */
#include "tests/host/HostContext.h"
#include "tests/host/InterfaceQuery.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/hosting/pluginterfacesupport.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstattributes.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <cstring>


using namespace Steinberg;
using namespace Steinberg::Vst;

namespace vst3host {

HostContext::HostContext(std::string hostName)
    : name(std::move(hostName)), loop(owned(new RunLoop())), interfaceSupport(owned(new PlugInterfaceSupport())),
      exchange(owned(new DataExchangeHost())) {
    FUNKNOWN_CTOR
    interfaceSupport->addPlugInterfaceSupported(IProcessContextRequirements_iid);
}

HostContext::~HostContext() { FUNKNOWN_DTOR }

IMPLEMENT_REFCOUNT(HostContext)

tresult PLUGIN_API HostContext::queryInterface(const TUID queriedIid, void** obj) {
    if (sameIid(queriedIid, FUnknown_iid) || sameIid(queriedIid, IHostApplication_iid))
        return answerQuery(static_cast<IHostApplication*>(this), obj);
    if (sameIid(queriedIid, IPlugInterfaceSupport_iid))
        return answerQuery(interfaceSupport.get(), obj);
    if (runLoopOffered && sameIid(queriedIid, Linux::IRunLoop_iid))
        return answerQuery(static_cast<Linux::IRunLoop*>(loop.get()), obj);
    if (dataExchangeOffered && sameIid(queriedIid, IDataExchangeHandler_iid))
        return answerQuery(static_cast<IDataExchangeHandler*>(exchange.get()), obj);
    // Checked last, so an extra object registered under the run loop's or the data exchange's iid
    // is reached only while the built-in one is switched off.
    if (extraObject && sameIid(queriedIid, extraIid))
        return extraObject->queryInterface(queriedIid, obj);
    return refuseQuery(obj);
}

tresult PLUGIN_API HostContext::getName(String128 out) {
    UString(out, 128).fromAscii(name.c_str());
    return kResultOk;
}

tresult PLUGIN_API HostContext::createInstance(TUID cid, TUID wantedIid, void** obj) {
    // A null output pointer is refused before anything is written.
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    // Class id and interface id must both name the same interface; any other pair returns
    // kResultFalse with *obj left null.
    if (sameIid(cid, IMessage_iid) && sameIid(wantedIid, IMessage_iid)) {
        *obj = static_cast<IMessage*>(new HostMessage());
        return kResultTrue;
    }
    if (sameIid(cid, IAttributeList_iid) && sameIid(wantedIid, IAttributeList_iid)) {
        *obj = static_cast<IAttributeList*>(new HostAttributeList());
        return kResultTrue;
    }
    return kResultFalse;
}

void HostContext::setExtraInterface(const TUID extra, FUnknown* object) {
    // The iid is copied, so the caller's TUID need not outlive the call; a null object turns the
    // extra answer off, because queryInterface tests extraObject first.
    std::memcpy(extraIid, extra, sizeof(TUID));
    extraObject = object;
}

int HostContext::pump(std::uint64_t milliseconds) {
    // Due timers fire first, then readable descriptors are served, then sent blocks are delivered;
    // the three counts are summed.
    int calls = loop->advance(milliseconds);
    calls += loop->pumpEvents();
    calls += exchange->deliver();
    return calls;
}

} // namespace vst3host
