#include "curve.h"

namespace {

// The segment that a query falls on, or the stored value that answers it without arithmetic.
struct Segment {
    std::size_t a;         // earlier point
    std::size_t b;         // later point, the anchor
    bool stored;           // answer is the value of point `storedIndex`
    std::size_t storedIndex;
};

// Requires at least two points.
template <class Value>
Segment ChooseSegment(float x, const Curve<Value>& curve) {
    const std::size_t n = curve.size();
    std::size_t i = 0;
    while (i < n && !(curve[i].speed >= x)) ++i;  // NaN never stops the scan
    Segment s{};
    if (i == 0) {
        s.a = 0;
        s.b = 1;
    } else if (i < n) {
        s.a = i - 1;
        s.b = i;
    } else {
        s.a = n - 2;
        s.b = n - 1;
    }
    if (curve[s.a].speed == curve[s.b].speed) {
        s.stored = true;
        s.storedIndex = i == 0 ? 0 : n - 1;
    }
    return s;
}

}  // namespace

double SegmentSlope(const CurvePoint<double>& p, const CurvePoint<double>& q) {
    return (q.value - p.value) / (static_cast<double>(q.speed) - static_cast<double>(p.speed));
}

float InterpolateCurve(float x, const Curve<float>& curve) {
    if (curve.empty()) return x;
    if (curve.size() == 1) return curve[0].value;
    const Segment s = ChooseSegment(x, curve);
    if (s.stored) return curve[s.storedIndex].value;
    const CurvePoint<float>& a = curve[s.a];
    const CurvePoint<float>& b = curve[s.b];
    const float valueDiff = a.value - b.value;
    const float speedDiff = a.speed - b.speed;
    const float slope = valueDiff / speedDiff;
    const float offset = x - b.speed;
    const float product = slope * offset;
    return product + b.value;
}

double InterpolateCurve(float x, const Curve<double>& curve) {
    if (curve.empty()) return static_cast<double>(x);
    if (curve.size() == 1) return curve[0].value;
    const Segment s = ChooseSegment(x, curve);
    if (s.stored) return curve[s.storedIndex].value;
    const CurvePoint<double>& a = curve[s.a];
    const CurvePoint<double>& b = curve[s.b];
    const double slope = SegmentSlope(b, a);
    return slope * (static_cast<double>(x) - static_cast<double>(b.speed)) + b.value;
}
