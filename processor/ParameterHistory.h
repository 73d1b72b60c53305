#pragma once

// Undo and redo memory of one parameter set: a ring of snapshots of the set's
// live values, taken when they have changed, at most once per three seconds of
// processed audio unless forced. The ring is made in init(); push, undo and
// redo run on the audio thread and never allocate.

#include <cstdint>

class ParameterHistory
{
public:
    ParameterHistory() noexcept = default;
    ~ParameterHistory();
    ParameterHistory(const ParameterHistory&) = delete;
    ParameterHistory& operator=(const ParameterHistory&) = delete;

    // Makes a zeroed ring of capacity snapshots of valuesPerSnapshot values and
    // stores the live values as its first snapshot; a history made again starts
    // over. Without a usable shape or live values it keeps no ring and does nothing.
    void init(int32_t capacity, int32_t valuesPerSnapshot, float* live);

    // Sets the least spacing of unforced snapshots to three seconds at this rate.
    void setSampleRate(float sampleRate) noexcept;

    // Counts a block of samples (a negative count counts as none) and stores the
    // live values as the newest snapshot when they differ from the current one
    // and either the interval has passed or the push is forced.
    void push(int32_t samples, bool force) noexcept;

    // Stores values of the set that are not (or not yet) the live ones, as they were saved
    // while blocks ran, as the newest snapshot unless they equal the current one. Counts no
    // samples.
    void pushValues(const float* values) noexcept;

    // Step back or forward one snapshot (staying put at either end) and copy it
    // into the live values.
    void undo() noexcept;
    void redo() noexcept;

    // Normalised Freeze Mode a repeated freeze command returns to.
    float previousFreezeMode = 0.0f;

private:
    bool equalsCurrent(const float* values) const noexcept;
    void store(const float* values) noexcept;
    void loadCurrent() noexcept;
    int32_t next(int32_t index) const noexcept { return index + 1 == capacity ? 0 : index + 1; }
    int32_t previous(int32_t index) const noexcept { return index == 0 ? capacity - 1 : index - 1; }

    float* live = nullptr; // the set's values, not owned
    float** ring = nullptr;
    int32_t commitInterval = 0;
    int32_t samplesSinceCommit = 0; // saturates instead of wrapping
    int32_t capacity = 0;
    int32_t valuesPerSnapshot = 0;
    int32_t current = 0; // snapshot the live values were last stored as or loaded from
    int32_t oldest = 0;  // oldest snapshot undo may reach
    int32_t newest = 0;  // newest snapshot redo may reach
};
