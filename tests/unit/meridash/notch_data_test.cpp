/*
 * Writes small train folders to disk, loads them with LoadNotchData and compares the filled
 * record. Notch.txt names the other files; the two parameter files give the notch counts, and
 * these decide how many curves are read and from which columns. The error cases pin the order of
 * the steps: power count, brake count, power curves, brake maximum current, brake no-load curve,
 * power jerk value, brake jerk value. A step that fails leaves the results of the earlier ones in
 * the record.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "curve_points.h"
#include "error_of.h"
#include "fixture_folder.h"
#include "notch_data.h"

namespace {

// The count stored when no key line was found: the value that zero fields minus one wraps to in an
// unsigned 64-bit number.
constexpr std::uint64_t NoLine = std::numeric_limits<std::uint64_t>::max();

const char* const NotchTxt =
    "; test train\r\n[Power]\r\nParams = P.txt\r\nNoLoadCurrent = PN.csv\r\n"
    "[Brake]\r\nParams = B.txt\r\nMaxCurrent = BM.csv\r\nNoLoadCurrent = BN.csv\r\n";

// Three power notches and five brake notches; every file has one column more than is read.
void WriteTrain(const FixtureFolder& f) {
    f.Write("Notch/Notch.txt", NotchTxt);
    // The two parameter files hold their keys in opposite order, so neither reading may rely on
    // the position of a line.
    f.Write("Notch/P.txt", "RequiredNotch_Up,1,2,3\nJerkRegulation_Down,2.5\n");
    f.Write("Notch/B.txt", "JerkRegulation_Down,4\nRequiredNotch_Up,1,2,3,4,5\n");
    // The faster row comes first here and in BN.csv, while the expected curves begin at speed 0:
    // the points must come out ordered by speed, not by line.
    f.Write("Notch/PN.csv", "v,P1,P2,P3,X\n10,11,12,13,14\n0,1,2,3,4\n");
    f.Write("Notch/BM.csv", "v,B1,B2,B3,B4,B5,X\n0,1,2,3,4,5,6\n20,21,22,23,24,25,26\n");
    // In the row for speed 20 only column 5 and the spare one differ from the row for 0, so a
    // no-load curve taken from columns 1 to 4 would end in the wrong value.
    f.Write("Notch/BN.csv", "v,B1,B2,B3,B4,B5,X\n20,1,2,3,4,25,26\n0,1,2,3,4,5,6\n");
}

TEST(LoadNotchData, ReadsCountsCurvesAndJerkValues) {
    FixtureFolder f;
    WriteTrain(f);
    NotchData data;
    LoadNotchData(data, f.path / "Notch" / "Notch.txt");
    EXPECT_EQ(data.powerNotchCount, 3u);
    EXPECT_EQ(data.brakeNotchCount, 5u);
    // Curve i takes column i + 1, as column 0 is the speed. The second curve thus gets 2 at speed
    // 0 and 12 at speed 10.
    EXPECT_EQ(PointsOf(data.powerNoLoadCurves), (std::vector<Points>{{{0, 1}, {10, 11}}, {{0, 2}, {10, 12}}, {{0, 3}, {10, 13}}}));
    EXPECT_EQ(PointsOf(data.brakeMaxCurrentCurves),
              (std::vector<Points>{{{0, 1}, {20, 21}}, {{0, 2}, {20, 22}}, {{0, 3}, {20, 23}}, {{0, 4}, {20, 24}}, {{0, 5}, {20, 25}}}));
    // The brake side has a single no-load curve, read from the column whose number is the brake
    // notch count, here 5.
    EXPECT_EQ(PointsOf(data.brakeNoLoadCurve), (Points{{0, 5}, {20, 25}}));
    EXPECT_EQ(data.powerJerkRegulationDown, 2.5f);
    EXPECT_EQ(data.brakeJerkRegulationDown, 4.0f);
}

TEST(LoadNotchData, NoBrakeNotchesReadsTheSpeedColumn) {
    FixtureFolder f;
    WriteTrain(f);
    // The key alone is one field, and one minus one gives zero notches. The no-load column is then
    // column 0, so each point has its own speed as its value.
    f.Write("Notch/B.txt", "RequiredNotch_Up\nJerkRegulation_Down,4\n");
    NotchData data;
    LoadNotchData(data, f.path / "Notch" / "Notch.txt");
    EXPECT_EQ(data.brakeNotchCount, 0u);
    EXPECT_TRUE(data.brakeMaxCurrentCurves.empty());
    EXPECT_EQ(PointsOf(data.brakeNoLoadCurve), (Points{{0, 0}, {20, 20}}));
}

TEST(LoadNotchData, MissingCurveKeysOrFilesLeaveEmptyCurves) {
    FixtureFolder f;
    WriteTrain(f);
    // Two curve keys are absent and the third names a file that doesn't exist. None of this is an
    // error: the lists still get their 3 and 5 entries from the counts, each without points.
    f.Write("Notch/Notch.txt", "[Power]\nParams = P.txt\n[Brake]\nParams = B.txt\nMaxCurrent = none.csv\n");
    NotchData data;
    LoadNotchData(data, f.path / "Notch" / "Notch.txt");
    EXPECT_EQ(PointsOf(data.powerNoLoadCurves), std::vector<Points>(3));
    EXPECT_EQ(PointsOf(data.brakeMaxCurrentCurves), std::vector<Points>(5));
    EXPECT_TRUE(data.brakeNoLoadCurve.empty());
}

// How far each failure lets the load come: what the record holds when the error leaves it.
TEST(LoadNotchData, ErrorsEndTheLoadAtTheirStep) {
    // Each case replaces one file of a good train, so the error can come only from that file. 1e39
    // is beyond the largest float, about 3.4e38, and the row "10,1,2,3" ends at column 3 where
    // column 5 is wanted.
    const struct {
        const char* name;
        const char* file;
        const char* bytes;
        const char* error;
        std::uint64_t powerCount, brakeCount;
        bool powerCurvesRead, brakeCurvesRead, powerJerkRead;
    } cases[] = {
        {"no power Params key", "Notch/Notch.txt", "[Brake]\nParams = B.txt\n", "length_error: vector too long",
         NoLine, 0, false, false, false},
        {"empty power Params value", "Notch/Notch.txt", "[Power]\nParams =\n[Brake]\nParams = B.txt\n",
         "length_error: vector too long", NoLine, 0, false, false, false},
        {"no power RequiredNotch_Up", "Notch/P.txt", "JerkRegulation_Down,1\n", "length_error: vector too long",
         NoLine, 0, false, false, false},
        {"no brake RequiredNotch_Up", "Notch/B.txt", "JerkRegulation_Down,1\n", "length_error: vector too long", 3,
         NoLine, true, false, false},
        {"no power JerkRegulation_Down", "Notch/P.txt", "RequiredNotch_Up,1,2,3\n",
         "out_of_range: invalid vector subscript", 3, 5, true, true, false},
        {"no brake JerkRegulation_Down", "Notch/B.txt", "RequiredNotch_Up,1,2,3,4,5\n",
         "out_of_range: invalid vector subscript", 3, 5, true, true, true},
        {"bad brake jerk value", "Notch/B.txt", "RequiredNotch_Up,1,2,3,4,5\nJerkRegulation_Down,5,,\n",
         "invalid_argument: invalid stof argument", 3, 5, true, true, true},
        {"bad power current", "Notch/PN.csv", "v,P1\n0,x\n", "invalid_argument: invalid stof argument", 3, 5,
         false, false, false},
        {"huge brake current", "Notch/BM.csv", "v,B1\n0,1e39\n", "out_of_range: stof argument out of range", 3, 5,
         true, false, false},
        {"brake no-load row without column 5", "Notch/BN.csv", "v,B1\n0,1,2,3,4,5\n10,1,2,3\n",
         "out_of_range: invalid vector subscript", 3, 5, true, true, false},
    };
    for (const auto& c : cases) {
        FixtureFolder f;
        WriteTrain(f);
        f.Write(c.file, c.bytes);
        NotchData data;
        EXPECT_EQ(ErrorOf([&] { LoadNotchData(data, f.path / "Notch" / "Notch.txt"); }), c.error) << c.name;
        EXPECT_EQ(data.powerNotchCount, c.powerCount) << c.name;
        EXPECT_EQ(data.brakeNotchCount, c.brakeCount) << c.name;
        // The list gets its size before its curves are read, so a list with entries is not enough:
        // the first curve must have points too.
        EXPECT_EQ(!data.powerNoLoadCurves.empty() && !data.powerNoLoadCurves[0].empty(), c.powerCurvesRead) << c.name;
        EXPECT_EQ(data.brakeMaxCurrentCurves.size() == 5 && !data.brakeMaxCurrentCurves[0].empty(), c.brakeCurvesRead)
            << c.name;
        // 50 is what a new record holds, and it stays if the load ends before the power jerk value
        // is read; 2.5 comes from P.txt.
        EXPECT_EQ(data.powerJerkRegulationDown, c.powerJerkRead ? 2.5f : 50.0f) << c.name;
    }
}

TEST(LoadNotchData, MissingNotchFileFailsBeforeAnyCurve) {
    FixtureFolder f;
    NotchData data;
    // A missing Notch.txt raises nothing by itself. It leaves no parameter path, so the load fails
    // where the power curves are sized, just as it does without the Params key.
    EXPECT_EQ(ErrorOf([&] { LoadNotchData(data, f.path / "Notch" / "Notch.txt"); }), "length_error: vector too long");
    EXPECT_EQ(data.powerNotchCount, NoLine);
    EXPECT_TRUE(data.powerNoLoadCurves.empty());
}

TEST(LoadNotchData, SecondLoadRereadsEveryFileAndKeepsPathsNoLongerNamed) {
    FixtureFolder f;
    WriteTrain(f);
    NotchData data;
    LoadNotchData(data, f.path / "Notch" / "Notch.txt");
    // The parse goes on in [Brake], where the first one ended; the power files stay named.
    f.Write("Notch/Notch.txt", "Params = B2.txt\n");
    f.Write("Notch/P.txt", "RequiredNotch_Up,1\nJerkRegulation_Down,7\n");
    f.Write("Notch/B2.txt", "RequiredNotch_Up,1,2\nJerkRegulation_Down,8\n");
    LoadNotchData(data, f.path / "Notch" / "Notch.txt");
    EXPECT_EQ(data.powerNotchCount, 1u);
    EXPECT_EQ(data.brakeNotchCount, 2u);
    // One curve with two points: the second load replaces the lists of the first and doesn't add
    // to them.
    EXPECT_EQ(PointsOf(data.powerNoLoadCurves), (std::vector<Points>{{{0, 1}, {10, 11}}}));
    EXPECT_EQ(PointsOf(data.brakeMaxCurrentCurves), (std::vector<Points>{{{0, 1}, {20, 21}}, {{0, 2}, {20, 22}}}));
    // With two brake notches the no-load column moves from 5 to 2, which holds 2 in both rows of
    // BN.csv.
    EXPECT_EQ(PointsOf(data.brakeNoLoadCurve), (Points{{0, 2}, {20, 2}}));
    EXPECT_EQ(data.powerJerkRegulationDown, 7.0f);
    EXPECT_EQ(data.brakeJerkRegulationDown, 8.0f);
}

#ifdef EXAMPLE_TRAIN
// Built only when EXAMPLE_TRAIN is defined, as the path of a train folder.
TEST(LoadNotchData, ExampleTrain) {
    NotchData data;
    LoadNotchData(data, std::filesystem::path(EXAMPLE_TRAIN) / "Notch" / "Notch.txt");
    EXPECT_EQ(data.powerNotchCount, 4u);
    EXPECT_EQ(data.brakeNotchCount, 7u);
    for (const auto* curves : {&data.powerNoLoadCurves, &data.brakeMaxCurrentCurves}) {
        for (const FloatCurve& curve : *curves) {
            // Must end the test here, since front and back are undefined on an empty curve.
            ASSERT_FALSE(curve.empty());
            EXPECT_EQ(curve.front().speed, 0.0f);
            EXPECT_GE(curve.back().speed, 120.0f);
        }
    }
    EXPECT_EQ(data.brakeNoLoadCurve.size(), data.brakeMaxCurrentCurves.back().size());
}
#endif

}  // namespace
