#include "tables.h"

#include <system_error>

#include "curve_csv.h"
#include "error_file.h"

void LoadTables(StopgaugeState& state, const std::filesystem::path& folder) {
    state.errFileComplete = false;
    stopgauge::ReadCurveColumn(folder / BrakePatternFileName, state.brakePattern, 1);
    const std::filesystem::path errorFile = folder / ErrorFileName;
    if (stopgauge::ReadCurveColumn(errorFile, state.errPattern, 1)) {
        state.errFileComplete = true;
    } else {
        // Only a file that is not there holds no points. One that is there but cannot be read
        // (locked by another program, a folder, a read that failed) or whose existence is
        // unknown may hold some.
        std::error_code ec;
        state.errFileComplete = !std::filesystem::exists(errorFile, ec) && !ec;
    }
}

bool PrepareErrorFile(StopgaugeState& state, std::string& content) {
    if (state.errPattern.empty() || !state.errFileComplete) return false;
    SortCurve(state.errPattern);
    content = ErrorFileContent(state.errPattern);
    return true;
}
