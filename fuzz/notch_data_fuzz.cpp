// Meridash's whole curve data read from arbitrary files: Notch\Notch.txt and the five files it
// names in the example train. The input holds the files one after another, split at each byte
// 0x00: Notch.txt first, then the files of FileNames; a missing part is a missing file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "curve_checks.h"
#include "meridash_errors.h"
#include "notch_data.h"
#include "notch_file.h"
#include "scratch_folder.h"

namespace {

constexpr std::array<const char*, 5> FileNames = {"PowerParams.txt", "PowerNoLoadCurrent.csv", "BrakeParams.txt",
                                              "BrakeMaxCurrent.csv", "BrakeNoLoadCurrent.csv"};

// Notch.txt may name any path; only files inside the scratch folder are read.
bool InsideScratchFolder(const std::filesystem::path& path) {
    if (path.empty()) return true;
    const std::filesystem::path relative = path.lexically_normal().lexically_relative(ScratchFolder());
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::size_t notchEnd = rest.find('\0');
    const auto notchFile = WriteScratchFile("Notch/Notch.txt", rest.substr(0, notchEnd));
    rest = notchEnd == std::string_view::npos ? std::string_view() : rest.substr(notchEnd + 1);
    for (const char* name : FileNames) {
        const std::filesystem::path file = ScratchFolder() / "Notch" / name;
        if (rest.empty()) {
            std::filesystem::remove(file);
            continue;
        }
        const std::size_t end = rest.find('\0');
        WriteScratchFile(std::filesystem::path("Notch") / name, rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }

    NotchData paths;
    ParseNotchFile(paths, notchFile);
    for (const auto* path : {&paths.powerParamsPath, &paths.powerNoLoadCurrentPath, &paths.brakeParamsPath,
                             &paths.brakeMaxCurrentPath, &paths.brakeNoLoadCurrentPath}) {
        if (!InsideScratchFolder(*path)) return 0;
    }

    NotchData notch;
    if (ReturnsOrThrowsOnly({VectorTooLong, InvalidSubscript, InvalidStof, StofOutOfRange},
                            [&] { LoadNotchData(notch, notchFile); })) {
        Require(notch.powerNoLoadCurves.size() == notch.powerNotchCount, "not one power curve per notch");
        Require(notch.brakeMaxCurrentCurves.size() == notch.brakeNotchCount, "not one brake curve per notch");
        for (const FloatCurve& curve : notch.powerNoLoadCurves) RequireSorted(curve);
        for (const FloatCurve& curve : notch.brakeMaxCurrentCurves) RequireSorted(curve);
        RequireSorted(notch.brakeNoLoadCurve);
    }
    return 0;
}
