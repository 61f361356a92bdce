// Curve lookup on arbitrary points and queries (NaN, infinities, equal speeds) in both value
// types: the sort keeps equal speeds in input order, and a lookup never leaves the curve.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "curve.h"
#include "curve_checks.h"
#include "frame_input.h"
#include "fuzz_outcome.h"

namespace {

template <class Value>
void Check(const std::uint8_t* data, std::size_t size) {
    FrameInput in(data, size);
    Curve<Value> curve;
    const float query = in.Value<float>();
    while (!in.Empty()) {
        const float speed = in.Value<float>();
        curve.push_back({speed, static_cast<Value>(in.Value<float>())});
    }
    // Stability: tag each point with its input position.
    Curve<double> tagged;
    for (std::size_t k = 0; k < curve.size(); ++k) tagged.push_back({curve[k].speed, static_cast<double>(k)});
    SortCurve(curve);
    SortCurve(tagged);
    RequireSorted(curve);
    for (std::size_t k = 1; k < tagged.size(); ++k) {
        if (!CompareSpeed(tagged[k - 1], tagged[k])) {
            Require(tagged[k - 1].value < tagged[k].value, "equal speeds left their input order");
        }
    }
    const Value result = InterpolateCurve(query, curve);
    if (curve.size() == 1) Require(std::memcmp(&result, &curve[0].value, sizeof result) == 0, "one point, other value");
    for (const auto& point : curve) InterpolateCurve(point.speed, curve);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Check<float>(data, size);
    Check<double>(data, size);
    return 0;
}
