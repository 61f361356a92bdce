// Stopgauge's table reader on an arbitrary file: it returns or throws out_of_range "invalid
// vector subscript", and whatever it read, the error file written from it reads back as the very
// same points.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "curve_checks.h"
#include "curve_csv.h"
#include "error_file.h"
#include "fuzz_outcome.h"
#include "scratch_folder.h"

namespace {

template <class T>
bool Same(T a, T b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = WriteScratchFile("AtsKvPattern.csv", std::string_view(reinterpret_cast<const char*>(data), size));
    Curve<double> curve{{1, 2}};
    if (!ReturnsOrThrowsOnly({{typeid(std::out_of_range), "invalid vector subscript"}},
                             [&] { stopgauge::ReadCurveColumn(file, curve, 1); })) {
        return 0;
    }
    RequireSorted(curve);
    const auto written = WriteScratchFile("AtsKvErrPattern.csv", ErrorFileContent(curve));
    Curve<double> back;
    ReturnsOrThrowsOnly({}, [&] { stopgauge::ReadCurveColumn(written, back, 1); });
    Require(back.size() == curve.size(), "error file lost or gained points");
    for (std::size_t k = 0; k < curve.size(); ++k) {
        Require(Same(back[k].speed, curve[k].speed) && Same(back[k].value, curve[k].value), "point changed on the way");
    }
    return 0;
}
