/*
 * Picks the list entry the processor would run for a host value. The value is first reduced the
 * way the processor receives it. It then goes through the shared controller table, or through the
 * A/B selector rule for AB.
 */
#include "controller/ListParameter.h"

#include "controller/ControllerParameterTable.h"
#include "processor/ParameterIds.h"
#include "processor/StateImage.h"

#include <algorithm>
#include <cmath>

namespace MyCompanyName {

using namespace Steinberg;
using namespace Steinberg::Vst;

ListParameter::ListParameter(const TChar* title, ParamID id, int32 flags)
    : StringListParameter(title, id, nullptr, flags) {}

ParamValue ListParameter::toPlain(ParamValue value) const {
    // A list with no steps has only entry 0.
    if (info.stepCount <= 0) return 0.0;
    // As the processor takes a host's value: a 32-bit float kept inside 0..1.
    const float received = std::isnan(value) ? 0.0f : std::clamp(static_cast<float>(value), 0.0f, 1.0f);
    // AB has two entries: set B is entry 1 and set A is entry 0.
    const float entry = info.id == AB ? (selectsSetB(received) ? 1.0f : 0.0f)
                                      : controllerParameterTable.toPlain(static_cast<int32>(info.id), received);
    // Keeps any table result inside the list's entries.
    return std::clamp(static_cast<ParamValue>(entry), 0.0, static_cast<ParamValue>(info.stepCount));
}

} // namespace MyCompanyName
