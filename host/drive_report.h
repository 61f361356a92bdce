// The drive as text: a table for a person, one row every few frames, and a CSV line for every
// frame for plotting.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drive.h"

struct TableReport {
    std::int32_t every = 50;           // frames between rows
    std::string pendingActions;        // driver actions not yet printed
    std::vector<SoundCommand> sounds;  // commands since the last row
    FrameRecord last;
    bool lastPrinted = true;
};

// Each returns the text to print now, possibly empty. An entry point called after the frames
// (Dispose) comes after the last frame's row.
std::string TableEntry(TableReport& report, std::string_view call);
void TableAction(TableReport& report, std::int32_t timeMs, const ScenarioStep& action);
// The first frame brings the column headings.
std::string TableFrame(TableReport& report, const FrameRecord& frame);
// The last frame's row, if it was not printed, and actions that no frame followed.
std::string TableFinish(TableReport& report);

std::string CsvHeader();
std::string CsvRow(const FrameRecord& frame);
