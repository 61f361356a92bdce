#include "notch_data.h"

#include <cstddef>
#include <numeric>

#include "current_curve_file.h"
#include "notch_file.h"
#include "params_file.h"
#include "std_errors.h"

NotchData& GetNotchData() {
    static NotchData data;
    return data;
}

void LoadNotchData(NotchData& data, const std::filesystem::path& notchFile) {
    ParseNotchFile(data, notchFile);
    ReadRequiredNotchUp(data.powerParamsPath, data.powerNotchCount, data.powerNoLoadCurves);
    ReadRequiredNotchUp(data.brakeParamsPath, data.brakeNotchCount);

    // Curve k comes from column k + 1: column 0 holds the speeds.
    std::vector<std::size_t> columns;
    CheckedResize(columns, data.powerNotchCount);
    std::iota(columns.begin(), columns.end(), std::size_t{1});
    ReadNotchCurves(data.powerNoLoadCurrentPath, data.powerNoLoadCurves, columns);
    // Without a brake RequiredNotch_Up line the count is the largest value and this fails.
    CheckedResize(columns, data.brakeNotchCount);
    std::iota(columns.begin(), columns.end(), std::size_t{1});
    ReadNotchCurves(data.brakeMaxCurrentPath, data.brakeMaxCurrentCurves, columns);
    // Only the column of the highest brake notch.
    ReadCurveColumn(data.brakeNoLoadCurrentPath, data.brakeNoLoadCurve, data.brakeNotchCount);

    data.powerJerkRegulationDown = ReadJerkRegulationDown(data.powerParamsPath);
    data.brakeJerkRegulationDown = ReadJerkRegulationDown(data.brakeParamsPath);
}
