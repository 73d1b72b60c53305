#include "controller/genParameter.h"

#include "controller/ControllerParameterTable.h"

#include <cmath>

namespace MyCompanyName {

using namespace Steinberg;
using namespace Steinberg::Vst;

double clampNormalized(double value, double fallback) {
    if (std::isnan(value)) return fallback;
    return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

void widenAscii(const char* ascii, String128 out) {
    constexpr int kMaxCharacters = 127;
    int i = 0;
    for (; ascii && ascii[i] != 0 && i < kMaxCharacters; ++i)
        out[i] = static_cast<TChar>(static_cast<unsigned char>(ascii[i]));
    out[i] = 0;
}

double genParameter::startValue(int32 id) {
    return clampNormalized(static_cast<double>(controllerParameterTable.defaultNormalized(id)), 0.0);
}

genParameter::genParameter(int32 flags, int32 id, const char* title, DisplayCallback display,
                           ParseCallback parse)
    : index(id), displayCallback(display), parseCallback(parse ? parse : parsePlain) {
    info.id = static_cast<ParamID>(id);
    widenAscii(title, info.title);
    info.shortTitle[0] = 0;
    info.units[0] = 0;
    info.stepCount = 0;
    // Hosts and editors reset to this value, so it is the parameter's own start value.
    info.defaultNormalizedValue = startValue(id);
    info.unitId = kRootUnitId;
    info.flags = flags;
    setNormalized(info.defaultNormalizedValue);
}

void genParameter::toString(ParamValue value, String128 string) const {
    char text[kValueTextSize] = {};
    // Texts are made only for values the parameter can hold.
    displayCallback(text, index, static_cast<float>(clampNormalized(value, info.defaultNormalizedValue)));
    text[kValueTextSize - 1] = 0;
    widenAscii(text, string);
}

bool genParameter::fromString(const TChar* string, ParamValue& result) const {
    double typed = 0.0;
    if (!scanNumber(reinterpret_cast<const char16_t*>(string), typed)) return false;
    const float normalized = parseCallback(static_cast<float>(typed), index);
    // A number at which the law has no finite value (0 s of decay, say) is refused.
    if (!std::isfinite(normalized)) return false;
    result = static_cast<ParamValue>(normalized);
    return true;
}

} // namespace MyCompanyName
