#pragma once

// Float-to-integer conversion that is defined for every input: truncates toward
// zero like a plain cast, but a NaN gives 0 and values beyond the integer's
// range give its limit. Every conversion of an outside value (host parameter,
// stored state, sample rate) to an integer goes through here.

#include <concepts>
#include <limits>

template <std::integral Int, std::floating_point Float>
constexpr Int saturatingCast(Float value) noexcept
{
    constexpr Int lowest = std::numeric_limits<Int>::min();
    constexpr Int highest = std::numeric_limits<Int>::max();
    if (value != value) // NaN
        return 0;
    // A limit converts exactly or rounds outward to the next power of two, so
    // anything strictly between the converted limits truncates into range.
    if (value <= static_cast<Float>(lowest))
        return lowest;
    if (value >= static_cast<Float>(highest))
        return highest;
    return static_cast<Int>(value);
}
