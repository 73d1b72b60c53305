#pragma once
// The two class identifiers. Hosts store them in their projects, so they never change.
// Each source file that includes this header holds its own copy.

#include "pluginterfaces/base/funknown.h"

namespace Steinberg::Vst {

static const FUID ReverbProcessorUID(0x5C4C5A79, 0x5AC0D49B, 0xA4C892F2, 0xCC7176D2);
static const FUID ReverbControllerUID(0xD0546281, 0xCAF2A7A1, 0xD2F8A52C, 0x10EA8143);

}  // namespace Steinberg::Vst
