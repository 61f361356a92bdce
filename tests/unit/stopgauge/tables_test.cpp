#include "tables.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "error_file.h"
#include "measurement.h"
#include "fixture_folder.h"
#include "read_failure.h"

namespace {

const std::string Header = std::string(ErrorFileHeader) + "\r\n";

void RecordStop(StopgaugeState& state, float speed, double travelled) {
    VehicleState vehicle{};
    vehicle.speed = speed;
    ElapseMeasurement(state, vehicle);
    PressKey(state, 3);
    vehicle.speed = 0;
    vehicle.location = travelled;
    ElapseMeasurement(state, vehicle);
}

TEST(Tables, RecordedStopsJoinTheReadPointsInSpeedOrder) {
    FixtureFolder folder;
    folder.Write(BrakePatternFileName, "speed,distance\n0,0\n60,100\n");
    folder.Write(ErrorFileName, "header\n80,-2\n40,1.5 ; old\n60,1\nbad line,3\n");
    StopgaugeState state;
    LoadTables(state, folder.path);
    RecordStop(state, 60, 100.25);
    RecordStop(state, 60, 102);
    std::string content;
    ASSERT_TRUE(PrepareErrorFile(state, content));
    EXPECT_EQ(content, Header + "40,1.5\r\n60,1\r\n60,0.25\r\n60,2\r\n80,-2\r\n");
    EXPECT_EQ(state.errPattern.front().speed, 40.0f);  // stays sorted in memory
}

TEST(Tables, AMissingPatternStillReadsTheErrorFile) {
    FixtureFolder folder;
    folder.Write(ErrorFileName, "h\n40,1\n");
    StopgaugeState state;
    LoadTables(state, folder.path);
    EXPECT_TRUE(state.brakePattern.empty());
    ASSERT_EQ(state.errPattern.size(), 1u);
    std::string content;
    EXPECT_TRUE(PrepareErrorFile(state, content));
}

TEST(Tables, NothingIsWrittenWithoutAPoint) {
    FixtureFolder folder;
    folder.Write(ErrorFileName, "h\nabc,1\n; only unusable lines\n");
    StopgaugeState state;
    LoadTables(state, folder.path);
    std::string content;
    EXPECT_FALSE(PrepareErrorFile(state, content));
    EXPECT_TRUE(content.empty());
}

// A Load that stopped before the end of the error file must not lead to a rewrite from the
// partial table, which would drop the points it did not reach.
TEST(Tables, AnIncompleteLoadBlocksTheRewrite) {
    struct Case {
        const char* pattern;
        const char* errors;
        std::size_t errPoints;  // what errPattern holds after the failed Load
    };
    const Case cases[] = {
        {"h\n40\n", "h\n40,1\n80,2\n", 1},      // pattern error: the error file stays unread
        {"h\n40,80\n", "h\n40,1\n80\n90,3\n", 1},  // error-file error after one point
    };
    for (const Case& c : cases) {
        FixtureFolder folder;
        folder.Write(ErrorFileName, "h\n20,5\n");
        StopgaugeState state;
        LoadTables(state, folder.path);  // a complete Load first: one point
        folder.Write(BrakePatternFileName, c.pattern);
        folder.Write(ErrorFileName, c.errors);
        EXPECT_THROW(LoadTables(state, folder.path), std::out_of_range);
        EXPECT_EQ(state.errPattern.size(), c.errPoints);
        RecordStop(state, 30, 10);
        std::string content;
        EXPECT_FALSE(PrepareErrorFile(state, content)) << c.errors;

        // A later complete Load makes the table whole again.
        folder.Write(BrakePatternFileName, "h\n");
        folder.Write(ErrorFileName, "h\n40,1\n");
        LoadTables(state, folder.path);
        EXPECT_TRUE(PrepareErrorFile(state, content));
        EXPECT_EQ(content, Header + "40,1\r\n");
    }
}

// A disk that fails 128 KB into a file of 20,000 points: a rewrite would keep only the points
// before the failure.
TEST(Tables, AnErrorFileWhoseReadFailsBlocksTheRewrite) {
    FixtureFolder folder;
    std::string errors = "h\n";
    for (int i = 0; i < 20000; ++i) errors += std::to_string(i % 120) + ",0." + std::to_string(i) + "\n";
    folder.Write(ErrorFileName, errors);
    StopgaugeState state;
    {
        const ReadFailure failure(128 * 1024);
        LoadTables(state, folder.path);
    }
    EXPECT_GT(state.errPattern.size(), 0u);
    EXPECT_LT(state.errPattern.size(), 20000u);
    RecordStop(state, 30, 10);
    std::string content;
    EXPECT_FALSE(PrepareErrorFile(state, content));
    LoadTables(state, folder.path);  // read whole now
    EXPECT_EQ(state.errPattern.size(), 20000u);
    EXPECT_TRUE(PrepareErrorFile(state, content));
}

TEST(Tables, AnErrorFileThatIsThereButUnreadableBlocksTheRewrite) {
    FixtureFolder folder;
    std::filesystem::create_directory(folder.path / ErrorFileName);
    StopgaugeState state;
    LoadTables(state, folder.path);
    RecordStop(state, 30, 10);
    std::string content;
    EXPECT_FALSE(PrepareErrorFile(state, content));
}

TEST(Tables, NoLoadAtAllWritesNothing) {
    StopgaugeState state;
    RecordStop(state, 30, 10);
    std::string content;
    EXPECT_FALSE(PrepareErrorFile(state, content));
}

}  // namespace
