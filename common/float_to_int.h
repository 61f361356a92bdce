// Float to int32 by truncation toward zero, defined for every input: NaN, infinities and values
// outside the int32 range give INT32_MIN, the value the x86-64 truncating conversion yields.
#pragma once

#include <cstdint>
#include <limits>

inline std::int32_t TruncateToInt32(float value) {
    // Both bounds, -2^31 and 2^31, are floats exactly. Every float from -2^31 up to, not
    // including, 2^31 truncates into range (the next float below -2^31 is -2^31 - 256); NaN fails
    // both tests.
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}
