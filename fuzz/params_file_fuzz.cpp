// Both Params readers, both variants, on one arbitrary file: only the errors named for them.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "meridash_errors.h"
#include "params_file.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = WriteScratchFile("Params.txt", std::string_view(reinterpret_cast<const char*>(data), size));

    std::uint64_t powerCount = 0;
    // Three curves to begin with make the reader shrink the list for a smaller count and grow it
    // for a larger one.
    std::vector<FloatCurve> curves(3);
    if (ReturnsOrThrowsOnly({VectorTooLong}, [&] { ReadRequiredNotchUp(file, powerCount, curves); })) {
        Require(curves.size() == powerCount, "curve list not sized to the notch count");
    } else {
        // The count is read after the throw, so the reader must have stored it before it sized the
        // list.
        Require(powerCount == UINT64_MAX, "vector too long with a notch count that fits");
    }
    std::uint64_t brakeCount = 0;
    // No error is allowed here: without a list to size, even a count of UINT64_MAX has to come
    // back normally.
    ReturnsOrThrowsOnly({}, [&] { ReadRequiredNotchUp(file, brakeCount); });
    Require(brakeCount == powerCount, "power and brake variants count differently");

    ReturnsOrThrowsOnly({InvalidSubscript, InvalidStof, StofOutOfRange}, [&] { ReadJerkRegulationDown(file); });
    return 0;
}
