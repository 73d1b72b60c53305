#pragma once
// Display and parse rules of the numeric parameters. Every rule converts through
// controllerParameterTable, so plain values exist only inside these functions.
#include <cstddef>
#include <cstdint>

namespace MyCompanyName {

// Size of the text buffer a display callback writes into, terminator included.
inline constexpr std::size_t kValueTextSize = 32;

using DisplayCallback = void (*)(char* out, std::int32_t index, float normalized);
using ParseCallback = float (*)(float typed, std::int32_t index);

void formatOneDecimal(char* out, std::int32_t index, float normalized);
void formatInteger(char* out, std::int32_t index, float normalized);
void formatRoomSize(char* out, std::int32_t index, float normalized);
void formatTwoDecimals(char* out, std::int32_t index, float normalized);
void formatPercent(char* out, std::int32_t index, float normalized);
void formatPercentOrOff(char* out, std::int32_t index, float normalized);
void formatTimeOrAuto(char* out, std::int32_t index, float normalized);
void formatTimeOrOff(char* out, std::int32_t index, float normalized);
void formatPredelayNote(char* out, std::int32_t index, float normalized);
void formatFlutterNote(char* out, std::int32_t index, float normalized);
void formatFreezeMode(char* out, std::int32_t index, float normalized);

float parsePlain(float typed, std::int32_t index);
float parsePercent(float typed, std::int32_t index);

// Entries 1..32 of the note menus ("1/32" .. "1/2"); entry 0 is "auto" or "off".
inline constexpr int kNoteCount = 33;
extern const char* const kNoteTexts[kNoteCount];
inline constexpr int kFreezeModeCount = 4;
extern const char* const kFreezeModeTexts[kFreezeModeCount];

// Finds the first number in a typed text: the first comma counts as a decimal point,
// then a number is tried at every position in turn. False when there is none.
bool scanNumber(const char16_t* text, double& number);

} // namespace MyCompanyName
