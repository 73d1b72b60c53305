#pragma once
// The processor state as one flat image of 64 floats: the A/B selector, Bypass and the two
// parameter sets. Hosts store exactly this image (256 bytes, little-endian) in their projects.

#include "processor/ParameterIds.h"

#include <array>
#include <cstdint>

class ParameterTable;

namespace Steinberg::Vst {

constexpr int kStateEntries = 64;  // entries in the image and in the stored stream
constexpr int kStateBytes = kStateEntries * 4;
constexpr int kSetBOffset = 31;    // id k of set B lives at entry k + 31
constexpr int kSetAFirstEntry = kFirstSetSlot;
constexpr int kSetBFirstEntry = kFirstSetSlot + kSetBOffset;

// Room Shape steps by one room per command without a wrap; beyond 2^24 rooms a float can no
// longer count in ones, so stored values are kept below that.
constexpr float kRoomShapeSteps = 999.0f;
constexpr float kMaxRoomShapeNormalized = 16777216.0f / kRoomShapeSteps;
constexpr float kMinRoomShapeNormalized = -1.0f / kRoomShapeSteps;  // Previous Room at room 0
constexpr float kNoFreezeReference = -1.0f;

using StateImage = std::array<float, kStateEntries>;

/** Set B is active exactly when the selector is at least one half. */
constexpr bool selectsSetB(float selector) noexcept { return selector >= 0.5f; }

/** The value id stored at an entry of the image. */
constexpr int idOfEntry(int entry) noexcept { return entry < kSetBFirstEntry ? entry : entry - kSetBOffset; }

/** A value made safe for its slot: a NaN becomes the default, other values are clamped to
    what the slot's law can hold (a freeze reference is either a finite level or "none"). */
float cleanSlotValue(int id, float value, float defaultValue) noexcept;

/** Cleans every entry of an image that came from outside (a stored project). */
void cleanStateImage(StateImage& image, const std::array<float, kValueSlotCount>& defaults) noexcept;

/** The normalised defaults of ids 0..32 under a table's laws. */
std::array<float, kValueSlotCount> normalizedDefaults(const ParameterTable& table) noexcept;

/** Cleans a stored state as read from a host's stream, with the table's defaults. The processor
    and the controller both take stored states through it, so the values the controller shows
    are the values the processor runs. */
void cleanStateImage(StateImage& image, const ParameterTable& table) noexcept;

/** The image of a fresh processor: each set holds the defaults. */
StateImage defaultStateImage(const std::array<float, kValueSlotCount>& defaults) noexcept;

}  // namespace Steinberg::Vst
