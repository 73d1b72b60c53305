/*
 * Turns a parameter's normalised value into display text, and a typed number back into a
 * normalised value, converting through controllerParameterTable both ways. The format functions
 * write into the caller's buffer of kValueTextSize bytes. The note and freeze-mode ones map the
 * plain value to a clamped list index and print a fixed text. scanNumber reduces typed UTF-16 to
 * ASCII and hands the first number it finds to a parse rule.
 */
#include "controller/ValueTexts.h"

#include "controller/ControllerParameterTable.h"
#include "processor/ParameterIds.h"
#include "processor/SaturatingCast.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace MyCompanyName {

// Index 0 is empty because formatNote prints its own "auto" or "off" text for it instead.
const char* const kNoteTexts[kNoteCount] = {
    "",     "1/32",  "1/24", "1/20", "1/16", "1/12", "3/32",  "1/10", "1/8",  "3/20", "5/32",
    "1/6",  "3/16",  "1/5",  "5/24", "7/32", "1/4",  "9/32",  "7/24", "3/10", "5/16", "1/3",
    "11/32", "7/20", "3/8",  "2/5",  "13/32", "5/12", "7/16", "9/20", "11/24", "15/32", "1/2"};

const char* const kFreezeModeTexts[kFreezeModeCount] = {"Off", "Sustain", "Replace", "Add More"};

namespace {

// The note and freeze-mode rows share one fixed law whatever index the callback is given.
constexpr std::int32_t kNoteLawId = PredelayNotes;
constexpr std::int32_t kFreezeModeLawId = FreezeMode;
constexpr float kRoomSizeWholeMetresFrom = 99.95f;

double plainOf(std::int32_t index, float normalized) {
    return static_cast<double>(controllerParameterTable.toPlain(index, normalized));
}

// Every text is written with a bounded print: even an absurd plain value stays a
// terminated string inside the buffer.
void print(char* out, const char* format, double value) {
    std::snprintf(out, kValueTextSize, format, value);
}

void printText(char* out, const char* text) { std::snprintf(out, kValueTextSize, "%s", text); }

// The plain value is cast to int and clamped into 0..count-1, so any value still picks an existing
// text: -3 gives 0, and 40 with 33 notes gives 32.
int listIndex(std::int32_t lawId, float normalized, int count) {
    const int index = saturatingCast<int>(controllerParameterTable.toPlain(lawId, normalized));
    return index < 0 ? 0 : (index >= count ? count - 1 : index);
}

void formatNote(char* out, float normalized, const char* noneText) {
    const int note = listIndex(kNoteLawId, normalized, kNoteCount);
    printText(out, note == 0 ? noneText : kNoteTexts[note]);
}

} // namespace

void formatOneDecimal(char* out, std::int32_t index, float normalized) {
    print(out, "%0.1f", plainOf(index, normalized));
}

void formatInteger(char* out, std::int32_t index, float normalized) {
    print(out, "%0.f", plainOf(index, normalized));
}

void formatRoomSize(char* out, std::int32_t index, float normalized) {
    const float plain = controllerParameterTable.toPlain(index, normalized);
    print(out, plain >= kRoomSizeWholeMetresFrom ? "%.0f" : "%.1f", static_cast<double>(plain));
}

void formatTwoDecimals(char* out, std::int32_t index, float normalized) {
    print(out, "%.2f", plainOf(index, normalized));
}

void formatPercent(char* out, std::int32_t index, float normalized) {
    // The plain value is a fraction, so 0.25 shows "25".
    const float percent = controllerParameterTable.toPlain(index, normalized) * 100.0f;
    print(out, "%0.f", static_cast<double>(percent));
}

void formatPercentOrOff(char* out, std::int32_t index, float normalized) {
    // This is an exact compare: only the very top of the normalised range reads "off".
    if (normalized == 1.0f)
        printText(out, "off");
    else
        formatPercent(out, index, normalized);
}

void formatTimeOrAuto(char* out, std::int32_t index, float normalized) {
    // Only a normalised value of exactly 0 reads "auto".
    if (normalized == 0.0f)
        printText(out, "auto");
    else
        print(out, "%.0f", plainOf(index, normalized));
}

void formatTimeOrOff(char* out, std::int32_t index, float normalized) {
    if (normalized == 0.0f)
        printText(out, "off");
    else
        print(out, "%.0f", plainOf(index, normalized));
}

void formatPredelayNote(char* out, std::int32_t, float normalized) { formatNote(out, normalized, "auto"); }

void formatFlutterNote(char* out, std::int32_t, float normalized) { formatNote(out, normalized, "off"); }

void formatFreezeMode(char* out, std::int32_t, float normalized) {
    printText(out, kFreezeModeTexts[listIndex(kFreezeModeLawId, normalized, kFreezeModeCount)]);
}

float parsePlain(float typed, std::int32_t index) { return controllerParameterTable.toNormalized(index, typed); }

// Typed percent becomes the plain fraction first: 25 gives 0.25 before normalising.
float parsePercent(float typed, std::int32_t index) {
    return controllerParameterTable.toNormalized(index, typed * 0.01f);
}

bool scanNumber(const char16_t* text, double& number) {
    constexpr int kMaxScanned = 127;
    char ascii[kMaxScanned + 1];
    int length = 0;
    bool commaSeen = false;
    // A null text gives length 0 and so false. Text longer than 127 units is cut there.
    for (; text && text[length] != 0 && length < kMaxScanned; ++length) {
        char16_t unit = text[length];
        // Only the first comma becomes a point: "1,5" gives 1.5, while a later comma stays and
        // ends the number.
        if (unit == u',' && !commaSeen) {
            commaSeen = true;
            unit = u'.';
        }
        // Anything outside ASCII (surrogates included) can start no number.
        ascii[length] = unit < 0x80 ? static_cast<char>(unit) : '\x7f';
    }
    ascii[length] = 0;
    // Each position is tried in turn, so leading words are skipped: "ms-3" fails at 'm' and 's',
    // then gives -3. The '\x7f' placeholder can never start a number.
    for (int start = 0; start < length; ++start) {
        char* end = nullptr;
        const double value = std::strtod(ascii + start, &end);
        if (end != ascii + start) {
            number = value;
            return true;
        }
    }
    return false;
}

} // namespace MyCompanyName
