#pragma once
// The controller's numeric parameter: its texts in both directions come from a display
// and a parse rule chosen per parameter.
#include "controller/ValueTexts.h"

#include "public.sdk/source/vst/vstparameters.h"

namespace MyCompanyName {

class genParameter : public Steinberg::Vst::Parameter {
public:
    genParameter(Steinberg::int32 flags, Steinberg::int32 id, const char* title, DisplayCallback display,
                 ParseCallback parse = parsePlain);

    void toString(Steinberg::Vst::ParamValue valueNormalized,
                  Steinberg::Vst::String128 string) const SMTG_OVERRIDE;
    bool fromString(const Steinberg::Vst::TChar* string,
                    Steinberg::Vst::ParamValue& valueNormalized) const SMTG_OVERRIDE;

    // The table default, normalised and kept inside 0..1 (minus infinity, Flutter Time's
    // "off", becomes 0).
    static double startValue(Steinberg::int32 id);

private:
    Steinberg::int32 index;
    DisplayCallback displayCallback;
    ParseCallback parseCallback;
};

// Keeps a normalised value inside 0..1; NaN becomes the fallback.
double clampNormalized(double value, double fallback);

// Widens an ASCII text into a UTF-16 string of at most 127 characters.
void widenAscii(const char* ascii, Steinberg::Vst::String128 out);

} // namespace MyCompanyName
