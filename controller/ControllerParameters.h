#pragma once
// The 48 host-facing parameters, registered in host order.
#include "public.sdk/source/vst/vstparameters.h"

namespace MyCompanyName {

inline constexpr Steinberg::int32 kHostParameterCount = 48;

// Appends every parameter to the container; the position of each is its host index.
void registerParameters(Steinberg::Vst::ParameterContainer& container);

} // namespace MyCompanyName
