/*
 * Converts a note-menu index and a host tempo into a note length in milliseconds, using the beat
 * table below and refusing tempos outside 20 to 999 BPM.
 */
#include "engine/NoteValues.h"

#include <cmath>

// The four-decimal values as the note menus list them (0.1667, not 1/6).
const std::array<float, kNoteValueCount> kNoteValues = {
    -1.0f,   0.125f, 0.1667f, 0.2f,   0.25f,   0.3333f, 0.375f, 0.4f,   0.5f,  0.6f,    0.625f,
    0.6667f, 0.75f,  0.8f,    0.8333f, 0.875f, 1.0f,    1.125f, 1.1667f, 1.2f, 1.25f,   1.3333f,
    1.375f,  1.4f,   1.5f,    1.6f,   1.625f,  1.6667f, 1.75f,  1.8f,   1.8333f, 1.875f, 2.0f,
};

bool isUsableTempo(float bpm)
{
    return std::isfinite(bpm) && bpm >= kMinTempoBpm && bpm <= kMaxTempoBpm;
}

float noteToMilliseconds(int32_t index, float bpm)
{
    if (index < 0 || index >= kNoteValueCount || !isUsableTempo(bpm))
        return 0.0f;
    const float beats = kNoteValues[static_cast<size_t>(index)];
    // Index 0's -1 fails the test and gives 0. Index 8, half a beat, at 120 BPM gives 0.5 x 60000
    // / 120 = 250 ms.
    return beats > 0.0f ? beats * 60000.0f / bpm : 0.0f;
}
