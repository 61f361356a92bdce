/*
 * Checks straight-line interpolation over speed-sorted points, the stable sort that prepares them,
 * and the slope between two points. The typed tests run once with float values and once with
 * double, with numbers chosen so that both give exact results. Separate tests pin where the two
 * precisions differ.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "curve.h"

namespace {

template <class Value>
class CurveTest : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(CurveTest, Precisions);

// Keeps the points in the order given, unsorted and with duplicates, which the sort tests rely on.
template <class Value>
Curve<Value> Make(std::initializer_list<std::pair<float, Value>> points) {
    Curve<Value> c;
    for (const auto& [speed, value] : points) c.push_back({speed, value});
    return c;
}

TYPED_TEST(CurveTest, WorkedExamples) {
    using V = TypeParam;
    const auto three = Make<V>({{0, 100}, {10, 200}, {20, 250}});
    // The slope is 10 per unit of speed here, so 100 + 5 * 10 = 150.
    EXPECT_EQ(InterpolateCurve(5.0f, three), V(150));
    EXPECT_EQ(InterpolateCurve(10.0f, three), V(200));
    EXPECT_EQ(InterpolateCurve(0.0f, three), V(100));
    // Outside the table the end segments are extended: 100 - 10 * 10 = 0 below, and 250 + 5 * 5 =
    // 275 above.
    EXPECT_EQ(InterpolateCurve(-10.0f, three), V(0));
    EXPECT_EQ(InterpolateCurve(25.0f, three), V(275));

    const auto pair = Make<V>({{10, 5}, {10, 7}});
    // Two points at one speed have no slope, so the result is a stored value: the first up to that
    // speed, the last beyond it.
    EXPECT_EQ(InterpolateCurve(3.0f, pair), V(5));
    EXPECT_EQ(InterpolateCurve(10.0f, pair), V(5));
    EXPECT_EQ(InterpolateCurve(12.0f, pair), V(7));

    const auto inner = Make<V>({{0, 0}, {10, 5}, {10, 7}, {20, 9}});
    EXPECT_EQ(InterpolateCurve(10.0f, inner), V(5));
    // Past the jump at 10 the segment starts from the second value: 7 + 5 * 0.2 = 8.
    EXPECT_EQ(InterpolateCurve(15.0f, inner), V(8));

    const auto one = Make<V>({{10, 42}});
    EXPECT_EQ(InterpolateCurve(-1e9f, one), V(42));
    EXPECT_EQ(InterpolateCurve(1e9f, one), V(42));

    // An empty curve hands the query back unchanged.
    EXPECT_EQ(InterpolateCurve(37.5f, Curve<V>{}), V(37.5));
}

TYPED_TEST(CurveTest, EqualEndSpeedsGiveStoredValues) {
    using V = TypeParam;
    const auto c = Make<V>({{0, 1}, {0, 2}, {10, 3}, {10, 4}});
    EXPECT_EQ(InterpolateCurve(-5.0f, c), V(1));
    EXPECT_EQ(InterpolateCurve(0.0f, c), V(1));
    EXPECT_EQ(InterpolateCurve(11.0f, c), V(4));
}

TYPED_TEST(CurveTest, NanQueryUsesTheLastSegment) {
    using V = TypeParam;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Equal speeds at the end give the last stored value without arithmetic; a sloped last segment
    // carries the NaN into the result.
    EXPECT_EQ(InterpolateCurve(nan, Make<V>({{0, 1}, {5, 2}, {5, 9}})), V(9));
    EXPECT_TRUE(std::isnan(InterpolateCurve(nan, Make<V>({{0, 1}, {5, 2}}))));
}

TYPED_TEST(CurveTest, SortIsStableByIncreasingSpeed) {
    using V = TypeParam;
    auto c = Make<V>({{20, 5}, {10, 7}, {10, 6}, {-1, 0}});
    SortCurve(c);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].speed, -1);
    EXPECT_EQ(c[1].value, V(7));
    EXPECT_EQ(c[2].value, V(6));
    EXPECT_EQ(c[3].speed, 20);
}

TYPED_TEST(CurveTest, NanSpeedsSortAfterEveryNumberInInputOrder) {
    using V = TypeParam;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto c = Make<V>({{nan, 1}, {2, 2}, {nan, 3}, {1, 4}, {-nan, 5}, {0, 6}});
    SortCurve(c);
    // Numbers come first by speed 0, 1, 2, then the NaN points as they stood, whatever the sign of
    // the NaN.
    const V order[] = {6, 4, 2, 1, 3, 5};
    for (std::size_t i = 0; i < c.size(); ++i) EXPECT_EQ(c[i].value, order[i]) << i;
}

TEST(Curve, FloatArithmeticStaysInSinglePrecision) {
    // (1/3)-slope segment: the float result differs from the double one.
    const Curve<float> f{{0.0f, 0.0f}, {3.0f, 1.0f}};
    const Curve<double> d{{0.0f, 0.0}, {3.0f, 1.0}};
    const float slope = (0.0f - 1.0f) / (0.0f - 3.0f);
    // The line is anchored at the segment's second point, and the expected value repeats that
    // order of operations because rounding depends on it.
    EXPECT_EQ(InterpolateCurve(0.1f, f), slope * (0.1f - 3.0f) + 1.0f);
    EXPECT_EQ(InterpolateCurve(0.1f, d), (-1.0 / -3.0) * (static_cast<double>(0.1f) - 3.0) + 1.0);
}

TEST(Curve, SegmentSlopeIsSymmetric) {
    const CurvePoint<double> p{10.0f, 4.0}, q{20.0f, 9.0};
    EXPECT_EQ(SegmentSlope(p, q), 0.5);
    EXPECT_EQ(SegmentSlope(q, p), 0.5);
}

}  // namespace
