/*
 * Checks the conversion of float to a 32-bit integer at its edges: fractions are cut toward zero,
 * and NaN, infinities and values out of range give INT32_MIN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "float_to_int.h"

namespace {

TEST(FloatToInt, TruncatesTowardZeroAndGivesInt32MinOutsideTheRange) {
    const float inf = std::numeric_limits<float>::infinity();
    const float belowMin = std::nextafter(-2147483648.0f, -inf);  // -2^31 - 256
    const float belowMax = std::nextafter(2147483648.0f, 0.0f);   // 2^31 - 128
    // INT32_MIN is also the true result for -2^31. The neighbours of both limits that lie inside
    // the range, 128 away, must convert exactly.
    const struct {
        float value;
        std::int32_t expected;
    } cases[] = {
        {0.0f, 0},
        {-0.0f, 0},
        {1.9f, 1},
        {-1.9f, -1},
        {-0.5f, 0},
        {-2147483648.0f, INT32_MIN},
        {std::nextafter(-2147483648.0f, 0.0f), -2147483520},
        {belowMin, INT32_MIN},
        {belowMax, 2147483520},
        {2147483648.0f, INT32_MIN},
        {inf, INT32_MIN},
        {-inf, INT32_MIN},
        {std::numeric_limits<float>::quiet_NaN(), INT32_MIN},
        {-std::numeric_limits<float>::quiet_NaN(), INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(TruncateToInt32(c.value), c.expected) << c.value;
}

}  // namespace
