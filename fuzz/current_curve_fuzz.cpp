// Both current-curve readers on an arbitrary file and arbitrary column numbers. The first byte
// gives the number of columns (0 to 7), the next bytes the columns (0 to 15); the rest is the
// file.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "current_curve_file.h"
#include "curve_checks.h"
#include "meridash_errors.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::size_t count = data[0] % 8;
    std::size_t at = 1;
    std::vector<std::size_t> columns;
    for (; columns.size() < count && at < size; ++at) columns.push_back(data[at] % 16);
    const auto file = WriteScratchFile("Curve.csv", std::string_view(reinterpret_cast<const char*>(data) + at, size - at));

    std::vector<FloatCurve> curves(2, FloatCurve{{1, 2}});
    if (ReturnsOrThrowsOnly({InvalidStof, StofOutOfRange}, [&] { ReadNotchCurves(file, curves, columns); })) {
        Require(curves.size() == columns.size(), "not one curve per column");
        for (const FloatCurve& curve : curves) RequireSorted(curve);
    }
    FloatCurve curve{{1, 2}};
    const std::size_t column = columns.empty() ? 1 : columns[0];
    if (ReturnsOrThrowsOnly({InvalidSubscript, InvalidStof, StofOutOfRange}, [&] { ReadCurveColumn(file, curve, column); })) {
        RequireSorted(curve);
    }
    return 0;
}
