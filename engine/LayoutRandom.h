#pragma once

// Deterministic generator behind every random quantity of the room layout, and
// the ordering helpers the room model uses.
//
// Each room model owns its own state, so plug-in instances on parallel audio
// threads never disturb each other's series; a series after a seed is exactly
// the series of an uninterrupted seed-then-draw sequence.

#include <cstdint>

struct LayoutRandomState
{
    uint64_t value = 0;
};

// state = seed x 128 in 32-bit two's-complement arithmetic, sign-extended.
void seedLayoutRandom(LayoutRandomState& state, int32_t seed);

// One draw from a to b; advances the state by one.
float layoutRandom(LayoutRandomState& state, float a, float b);

// Reorders the columns of rows[rowCount][columnCount] in place, ascending by
// their sum over all rows (selection sort, lowest index first among equals).
void sortLoopColumns(int32_t* const* rows, int32_t rowCount, int32_t columnCount);

void swapFloats(float* a, float* b);
