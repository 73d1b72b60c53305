#pragma once

// The two orthogonal feedback matrices (dense, not symmetric), row by row:
// element [k][j] weighs line output k into feedback line j.

extern const float kFeedbackMatrix8[8][8];
extern const float kFeedbackMatrix16[16][16];
