// Speed curves: points (speed, value) in ascending order of speed, looked up by linear
// interpolation. Meridash keeps float values, Stopgauge double values.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

template <class Value>
struct CurvePoint {
    float speed;
    Value value;
};

template <class Value>
using Curve = std::vector<CurvePoint<Value>>;

template <class Value>
bool CompareSpeed(const CurvePoint<Value>& a, const CurvePoint<Value>& b) {
    return a.speed < b.speed;
}

// Stable, so points of equal speed keep the order in which they were read or appended.
template <class Value>
void SortCurve(Curve<Value>& curve) {
    std::stable_sort(curve.begin(), curve.end(), CompareSpeed<Value>);
}

// (q.value - p.value) / (q.speed - p.speed) in double.
double SegmentSlope(const CurvePoint<double>& p, const CurvePoint<double>& q);

// Every arithmetic step in single precision.
float InterpolateCurve(float x, const Curve<float>& curve);
// Speeds widened to double first; every step in double.
double InterpolateCurve(float x, const Curve<double>& curve);
