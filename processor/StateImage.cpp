/*
 * Cleans state images that come from outside and builds default ones. Each image entry maps to a
 * value id through idOfEntry, so the set A and set B entries of one id share its default and its
 * clamping law. normalizedDefaults reads a table's defaults once, indexed by id, so the cleaners
 * and defaultStateImage can all use that one array.
 */
#include "processor/StateImage.h"

#include "processor/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Steinberg::Vst {

float cleanSlotValue(int id, float value, float defaultValue) noexcept
{
    // This test comes before the NaN test, so a NaN, an infinity or a negative freeze reference
    // all become kNoFreezeReference (-1) and never the default.
    if (id == FreezeFeedbackRef || id == FreezeWetRef)
        return std::isfinite(value) && value >= 0.0f ? value : kNoFreezeReference;
    if (std::isnan(value))
        return defaultValue;
    switch (id) {
    case RoomShape:
        // The bounds are -1/999 and 16777216/999, so a stored room count stays within the whole
        // numbers a float holds exactly.
        return std::clamp(value, kMinRoomShapeNormalized, kMaxRoomShapeNormalized);
    case FlutterTime:
        // Any value not above 0 (negative infinity included) means flutter off.
        return std::min(value, 1.0f);
    default:
        return std::clamp(value, 0.0f, 1.0f);
    }
}

void cleanStateImage(StateImage& image, const std::array<float, kValueSlotCount>& defaults) noexcept
{
    for (int entry = 0; entry < kStateEntries; ++entry) {
        const int id = idOfEntry(entry);
        // Defaults are indexed by id, not by entry: a set B entry e reads defaults[e - 31].
        image[entry] = cleanSlotValue(id, image[entry], defaults[id]);
    }
}

std::array<float, kValueSlotCount> normalizedDefaults(const ParameterTable& table) noexcept
{
    std::array<float, kValueSlotCount> defaults{};
    for (int id = 0; id < kValueSlotCount; ++id)
        defaults[id] = table.defaultNormalized(id);
    return defaults;
}

void cleanStateImage(StateImage& image, const ParameterTable& table) noexcept
{
    cleanStateImage(image, normalizedDefaults(table));
}

StateImage defaultStateImage(const std::array<float, kValueSlotCount>& defaults) noexcept
{
    StateImage image{};
    for (int entry = 0; entry < kStateEntries; ++entry)
        image[entry] = defaults[idOfEntry(entry)];
    return image;
}

}  // namespace Steinberg::Vst
