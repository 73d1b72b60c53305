#pragma once
// TEMPORARY: stands in for the edit controller until the real one is linked into the module,
// so that hosts can scan the module and create both classes. It registers no parameters and
// keeps no state. Remove together with its branch in module.cmake and Factory.cpp.

#include "public.sdk/source/vst/vsteditcontroller.h"

namespace Steinberg::Vst {

class ControllerStandIn : public EditController
{
public:
    static FUnknown* createInstance(void* context);
    tresult PLUGIN_API setComponentState(IBStream* state) override;
};

}  // namespace Steinberg::Vst
