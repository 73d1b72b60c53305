#pragma once

// Tempo-synced note lengths: index 0 is "no note", 1..32 run from a 1/32 to a 1/2 note.

#include <array>
#include <cstdint>

inline constexpr int32_t kNoteValueCount = 33;

// Note lengths in beats (quarter notes); index 0 holds -1.
extern const std::array<float, kNoteValueCount> kNoteValues;

// Tempo range accepted from a host; anything else (0, negative, infinite, NaN,
// absurd) is refused by the tempo setters, which keep the last good tempo.
inline constexpr float kMinTempoBpm = 20.0f;
inline constexpr float kMaxTempoBpm = 999.0f;
bool isUsableTempo(float bpm);

// kNoteValues[index] x 60000 / bpm for a note, 0 for index 0, for an index
// outside 0..32 and for an unusable tempo.
float noteToMilliseconds(int32_t index, float bpm);
