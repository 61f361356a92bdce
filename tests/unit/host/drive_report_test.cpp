/*
 * Checks the two text forms of a drive: a table that shows every Nth frame, and CSV rows that keep
 * each number exactly. The table holds state between calls: actions and sounds gather in it until
 * a row is due, and an entry point's line first brings out what is still waiting. The tests
 * therefore feed it in drive order and look at the joined text.
 */
#include "drive_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Frames are 20 ms apart, so index 3 stands at 0.06 s in the table and index 7 at 140 ms in the
// CSV.
FrameRecord Frame(std::int64_t index, float speed) {
    FrameRecord f;
    f.index = index;
    f.state.simulationTime = static_cast<std::int32_t>(index * 20);
    f.state.speed = speed;
    f.state.location = 1000.0 / 3.0;
    f.handles = Handles{8, 0, 1, 0};
    f.cab.speed = 45;
    f.cab.lineVoltage = 1500;
    return f;
}

// The search moves on by one character after each hit, so overlapping matches count as well.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(DriveReport, TableShowsEveryNthFrameWithTheSoundsSinceTheLastRow) {
    TableReport table;
    // Of frames 0 to 4, this shows 0 and 3.
    table.every = 3;
    std::string out = TableEntry(table, "Load");
    EXPECT_EQ(out, "> Load\n");
    TableAction(table, 0, ScenarioStep{StepKind::DoorClose});
    TableAction(table, 0, ScenarioStep{StepKind::Reverser, 1});
    for (int i = 0; i < 5; ++i) {
        FrameRecord f = Frame(i, 45.5f);
        if (i == 1) f.sounds.push_back({95, SoundPlayOnce});
        if (i == 2) f.sounds.push_back({227, SoundStop});
        out += TableFrame(table, f);
    }
    EXPECT_EQ(Count(out, "speed current pulse"), 1u);  // the headings, once
    EXPECT_EQ(Count(out, "> door close; reverser 1\n"), 1u);
    EXPECT_LT(out.find("speed current pulse"), out.find("door close"));
    EXPECT_EQ(Count(out, "\n    0.00 "), 2u);  // the actions' line and frame 0
    EXPECT_EQ(Count(out, "\n    0.06 "), 1u);
    EXPECT_EQ(Count(out, "\n    0.02 "), 0u);
    // Frame 3's row carries the sounds of frames 1 and 2, which had no row of their own.
    EXPECT_NE(out.find("1500  play 95; stop 227\n"), std::string::npos) << out;
    // Frame 4 was not shown yet: Dispose brings it, and the actions no frame followed.
    TableAction(table, 100, ScenarioStep{StepKind::KeyUp, 3});
    const std::string dispose = TableEntry(table, "Dispose");
    EXPECT_EQ(dispose.find("    0.08 "), 0u) << dispose;
    EXPECT_NE(dispose.find("\n    0.10  > key up 3\n> Dispose\n"), std::string::npos) << dispose;
    // Dispose already brought out the waiting frame and action, so nothing is left to finish.
    EXPECT_EQ(TableFinish(table), "");
}

TEST(DriveReport, CsvKeepsEveryValueExactly) {
    FrameRecord f = Frame(7, 0.1f);
    f.sounds.push_back({95, SoundPlayOnce});
    f.sounds.push_back({96, SoundPlayOnce});
    f.actions.push_back(ScenarioStep{StepKind::KeyDown, 3});
    f.actions.push_back(ScenarioStep{StepKind::Power, 0});
    const std::string row = CsvRow(f);
    // Equal comma counts keep the columns aligned; lists inside a cell are joined with spaces and
    // semicolons instead.
    EXPECT_EQ(Count(CsvHeader(), ","), Count(row, ","));
    // Nine significant digits for a float and seventeen for a double are enough to read the same
    // value back.
    EXPECT_EQ(row.rfind("140,0.100000001,333.33333333333331,", 0), 0u) << row;
    EXPECT_NE(row.find(",8,0,1,45,"), std::string::npos) << row;
    EXPECT_NE(row.find(",1500,play 95 96,key down 3; power 0\n"), std::string::npos) << row;
    // Parsed back, the printed numbers are the very values the plug-in saw.
    EXPECT_EQ(std::strtof(row.c_str() + 4, nullptr), 0.1f);
    // The offset of 4 above skips "140,"; here the + 1 skips the comma that the search matched.
    EXPECT_EQ(std::strtod(row.c_str() + row.find(",333") + 1, nullptr), 1000.0 / 3.0);
}

}  // namespace
