#pragma once
// The controller's list parameter: the SDK's string list, except which entry a value between
// two steps selects. The SDK would take entry min(n, int(x * (n + 1))); the processor runs the
// entry its parameter table's law gives for the value as it receives it (a 32-bit float), and
// for A/B the set its selector rule gives. A list shows (and an editor's menu ticks) that entry,
// so the host, the editor and the audio agree for every value. Exact steps k / n select entry k
// under every one of these rules.
#include "public.sdk/source/vst/vstparameters.h"

namespace MyCompanyName {

class ListParameter : public Steinberg::Vst::StringListParameter {
public:
    ListParameter(const Steinberg::Vst::TChar* title, Steinberg::Vst::ParamID id, Steinberg::int32 flags);

    // The entry index, 0..stepCount.
    Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue value) const SMTG_OVERRIDE;
};

} // namespace MyCompanyName
