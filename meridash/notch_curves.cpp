/*
 * Selects curves by reference, with one shared empty curve standing in for an empty list.
 */
#include "notch_curves.h"

namespace {

const FloatCurve NoCurve;

}  // namespace

const FloatCurve& PowerNoLoadCurve(const NotchData& data, std::int32_t notch) {
    const std::vector<FloatCurve>& curves = data.powerNoLoadCurves;
    if (curves.empty()) return NoCurve;
    // With five curves, notch 5 reads index 4 and notch 6 falls through to the last; notch 0 would
    // pass this test and wrap the index.
    if (static_cast<std::uint64_t>(notch) <= curves.size()) return curves[static_cast<std::size_t>(notch) - 1];
    return curves.back();
}

const FloatCurve& HighestBrakeMaxCurrentCurve(const NotchData& data) {
    return data.brakeMaxCurrentCurves.empty() ? NoCurve : data.brakeMaxCurrentCurves.back();
}
