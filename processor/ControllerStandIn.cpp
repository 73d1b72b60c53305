#include "processor/ControllerStandIn.h"

#include <new>

namespace Steinberg::Vst {

FUnknown* ControllerStandIn::createInstance(void* /*context*/)
{
    auto* controller = new (std::nothrow) ControllerStandIn();
    return controller ? static_cast<IEditController*>(controller) : nullptr;
}

tresult PLUGIN_API ControllerStandIn::setComponentState(IBStream* /*state*/) { return kResultOk; }

}  // namespace Steinberg::Vst
