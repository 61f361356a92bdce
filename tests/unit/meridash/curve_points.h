// Curves as comparable lists of (speed, value) pairs, for test expectations.
#pragma once

#include <utility>
#include <vector>

#include "notch_data.h"

using Points = std::vector<std::pair<float, float>>;

inline Points PointsOf(const FloatCurve& curve) {
    Points points;
    for (const auto& p : curve) points.emplace_back(p.speed, p.value);
    return points;
}

inline std::vector<Points> PointsOf(const std::vector<FloatCurve>& curves) {
    std::vector<Points> all;
    for (const auto& curve : curves) all.push_back(PointsOf(curve));
    return all;
}
