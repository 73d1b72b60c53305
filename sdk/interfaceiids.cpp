// Interface identifiers that no source file of the SDK copy defines. A module that uses these
// interfaces without them links (as a shared object) but fails to load in a host.
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivstdataexchange.h"

namespace Steinberg {
DEF_CLASS_IID (IPlugView)
DEF_CLASS_IID (IPlugFrame)
DEF_CLASS_IID (IPlugViewContentScaleSupport)
namespace Linux {
DEF_CLASS_IID (IEventHandler)
DEF_CLASS_IID (ITimerHandler)
DEF_CLASS_IID (IRunLoop)
} // namespace Linux
namespace Vst {
DEF_CLASS_IID (IDataExchangeHandler)
DEF_CLASS_IID (IDataExchangeReceiver)
} // namespace Vst
} // namespace Steinberg
