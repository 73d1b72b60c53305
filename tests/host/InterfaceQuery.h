// Small helpers shared by the host's COM-style objects.
#pragma once

#include "pluginterfaces/base/funknown.h"

namespace vst3host {

// True when the requested interface identifier equals the given 16 bytes.
inline bool sameIid(const Steinberg::TUID requested, const Steinberg::TUID known) {
    return Steinberg::FUnknownPrivate::iidEqual(requested, known);
}

// Answers a query with `object` (one reference added) and reports success.
template <typename Interface>
Steinberg::tresult answerQuery(Interface* object, void** result) {
    object->addRef();
    *result = object;
    return Steinberg::kResultOk;
}

// Reports an unanswered query the way the interface contract asks: null and kNoInterface.
inline Steinberg::tresult refuseQuery(void** result) {
    *result = nullptr;
    return Steinberg::kNoInterface;
}

} // namespace vst3host
