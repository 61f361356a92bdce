// Speed curves: points (speed, value) in ascending order of speed, looked up by linear
// interpolation. Meridash keeps float values, Stopgauge double values.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

template <class Value>
struct CurvePoint {
    float speed;
    Value value;
};

template <class Value>
using Curve = std::vector<CurvePoint<Value>>;

// Ascending speed. A NaN speed, which no comparison of numbers can place, counts as above every
// number and equal to other NaNs: the sort needs a consistent order even for such a file.
template <class Value>
bool CompareSpeed(const CurvePoint<Value>& a, const CurvePoint<Value>& b) {
    return a.speed < b.speed || (!std::isnan(a.speed) && std::isnan(b.speed));
}

// Stable, so points of equal speed keep the order in which they were read or appended. Files
// mostly come sorted, and then there is nothing to move.
template <class Value>
void SortCurve(Curve<Value>& curve) {
    if (std::is_sorted(curve.begin(), curve.end(), CompareSpeed<Value>)) return;
    std::stable_sort(curve.begin(), curve.end(), CompareSpeed<Value>);
}

// (q.value - p.value) / (q.speed - p.speed) in double.
double SegmentSlope(const CurvePoint<double>& p, const CurvePoint<double>& q);

// Every arithmetic step in single precision.
float InterpolateCurve(float x, const Curve<float>& curve);
// Speeds widened to double first; every step in double.
double InterpolateCurve(float x, const Curve<double>& curve);
