// Load and Dispose of Stopgauge's two tables, the brake pattern and the error file, beside the
// plug-in.
#pragma once

#include <filesystem>
#include <string>

#include "stopgauge_state.h"

// Wide, as paths are on Windows: joining a narrow name there builds a std::locale, whose one-time
// set-up leaves kernel handles behind at every unload of the DLL.
inline constexpr const wchar_t* BrakePatternFileName = L"AtsKvPattern.csv";
inline constexpr const wchar_t* ErrorFileName = L"AtsKvErrPattern.csv";

// Reads both tables from `folder`, the brake pattern first. When the error file was not read to
// its end (a reader error, a read that failed, or a file that is there but cannot be opened), the
// state remembers that it must not be rewritten.
void LoadTables(StopgaugeState& state, const std::filesystem::path& folder);

// Dispose's part before the file is replaced: false when nothing is to be written (no point, or
// no Load has read the whole error file). Otherwise sorts errPattern stably by speed
// and fills `content` with the new file.
bool PrepareErrorFile(StopgaugeState& state, std::string& content);
