// Float to int32 by truncation toward zero, defined for every input: NaN, infinities and values
// outside the int32 range give INT32_MIN, the value the x86-64 truncating conversion yields.
#pragma once

#include <cstdint>
#include <limits>

inline std::int32_t TruncateToInt32(float value) {
    // 2147483648 is exactly representable; every float below it truncates into range.
    if (!(value > -2147483648.0f - 1.0f && value < 2147483648.0f)) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}
