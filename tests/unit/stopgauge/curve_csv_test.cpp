/*
 * Checks what ReadCurveColumn leaves in a curve, returns and throws, using small files written to
 * a test folder. ReadWithLine puts one line between a header and a valid point, so the number of
 * points that come back shows whether that line was read, skipped, ended the text or stopped the
 * reading. The later tests write whole files to cover sorting, line ends, empty input and failed
 * reads.
 */
#include "curve_csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "fixture_folder.h"
#include "read_failure.h"

namespace {

using stopgauge::ReadCurveColumn;

// LastPoint and Ends: a 0x1A ends the text, so the point on the line after the row is not read.
enum class Outcome { Point, Skipped, InvalidSubscript, LastPoint, Ends };

// One input line and what must come of it. Only Point and LastPoint compare speed and value; in
// the other rows the two zeros just fill the fields.
struct Row {
    const char* line;
    Outcome outcome;
    float speed;
    double value;
};

// Hands back the curve even when the reader throws, so a test can look at what was kept. The error
// is set only for std::out_of_range; another exception type would leave this function and fail the
// test.
Curve<double> ReadWithLine(const FixtureFolder& folder, const std::string& line, std::optional<std::string>& error) {
    // A valid point after the row shows that reading goes on past a skipped line.
    const auto file = folder.Write("table.csv", "speed,distance\n" + line + "\n100,1\n");
    Curve<double> curve{{1, 1}};  // replaced, not appended to
    error.reset();
    try {
        // Column 1 is the second field, counted from 0; the speed comes from field 0.
        // "80,300,extra" therefore gives 300.
        ReadCurveColumn(file, curve, 1);
    } catch (const std::out_of_range& e) {
        error = e.what();
    }
    return curve;
}

TEST(ReadCurveColumn, EachKindOfLine) {
    const Row rows[] = {
        {"0,0", Outcome::Point, 0, 0},
        {"40,80 ; comment", Outcome::Point, 40, 80},
        {"80,300,extra", Outcome::Point, 80, 300},
        {"40km,80m", Outcome::Point, 40, 80},
        {"1e1,5", Outcome::Point, 10, 5},
        {"  12.5 , 7 ", Outcome::Point, 12.5f, 7},
        {"\t12.5\v,\f7\r", Outcome::Point, 12.5f, 7},
        {".5,1", Outcome::Point, 0.5f, 1},
        {"-5,3", Outcome::Point, -5, 3},
        {"0x10,2", Outcome::Point, 0, 2},
        {"1e-40,2", Outcome::Point, 1e-40f, 2},  // subnormal, still told from zero
        {"", Outcome::Skipped, 0, 0},
        {"; note", Outcome::Skipped, 0, 0},
        {"# note", Outcome::Skipped, 0, 0},
        {"40,,5", Outcome::Skipped, 0, 0},
        {",80", Outcome::Skipped, 0, 0},
        {"40,abc", Outcome::Skipped, 0, 0},
        {"abc,80", Outcome::Skipped, 0, 0},
        {"+40,80", Outcome::Skipped, 0, 0},
        {"1e39,5", Outcome::Skipped, 0, 0},
        {"5,1e309", Outcome::Skipped, 0, 0},
        {"1e-50,5", Outcome::Skipped, 0, 0},
        {"40, ", Outcome::Skipped, 0, 0},  // a final comma with white space gives an empty field
        {"40", Outcome::InvalidSubscript, 0, 0},
        {"40,", Outcome::InvalidSubscript, 0, 0},
        {" \t ", Outcome::InvalidSubscript, 0, 0},
        {"  ; note", Outcome::InvalidSubscript, 0, 0},
        {"\x1A", Outcome::Ends, 0, 0},
        {"40,80\x1A" "40", Outcome::LastPoint, 40, 80},
        {"40,80 ; \x1A", Outcome::LastPoint, 40, 80},
    };
    FixtureFolder folder;
    for (const Row& row : rows) {
        std::optional<std::string> error;
        const Curve<double> curve = ReadWithLine(folder, row.line, error);
        switch (row.outcome) {
            case Outcome::Point:
            case Outcome::LastPoint:
                ASSERT_FALSE(error) << row.line;
                // A Point row gives two points, its own and 100,1; after a 0x1A only the row's own
                // is left. The curve is sorted by speed, so the row's point is at index 0 only if
                // its speed is at most 100, which a new row must respect.
                ASSERT_EQ(curve.size(), row.outcome == Outcome::Point ? 2u : 1u) << row.line;
                EXPECT_EQ(curve[0].speed, row.speed) << row.line;
                EXPECT_EQ(curve[0].value, row.value) << row.line;
                break;
            case Outcome::Skipped:
                ASSERT_FALSE(error) << row.line;
                ASSERT_EQ(curve.size(), 1u) << row.line;
                // The speed 100 proves that the one point left is the line after the row, not a
                // misread of the row itself.
                EXPECT_EQ(curve[0].speed, 100.0f) << row.line;
                break;
            case Outcome::InvalidSubscript:
                // An empty optional is unequal to the text, so this also fails when nothing was
                // thrown.
                EXPECT_EQ(error, "invalid vector subscript") << row.line;
                EXPECT_TRUE(curve.empty()) << row.line;
                break;
            case Outcome::Ends:
                ASSERT_FALSE(error) << row.line;
                EXPECT_TRUE(curve.empty()) << row.line;
                break;
        }
    }
}

TEST(ReadCurveColumn, InfinityAndNanConvert) {
    FixtureFolder folder;
    Curve<double> curve;
    ReadCurveColumn(folder.Write("t.csv", "h\nINF,nan(x_1)\n"), curve, 1);
    ASSERT_EQ(curve.size(), 1u);
    EXPECT_TRUE(std::isinf(curve[0].speed));
    // NaN is unequal even to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(curve[0].value));
}

// The file order is 80, 40, 40, so an unsorted result fails at the first point. The two points at
// speed 40 must keep their file order, 80 before 90, which an unstable sort would not guarantee.
TEST(ReadCurveColumn, SortsStablyAndReadsAnyLineEnd) {
    FixtureFolder folder;
    const char* files[] = {
        "h\n80,300\n40,80\n40,90",          // last line without a line end
        "h\r\n80,300\r\n\r\n40,80\r\n40,90\r\n",  // CR LF, with a blank line
        "0,0 is a header, not data\n80,300\n40,80\n40,90\n",
        "h\r\n80,300\r\n40,80\r\n40,90\r\n\x1A",  // ended by Ctrl-Z, as older tools write it
    };
    for (const char* bytes : files) {
        Curve<double> curve;
        ReadCurveColumn(folder.Write("t.csv", bytes), curve, 1);
        ASSERT_EQ(curve.size(), 3u) << bytes;
        EXPECT_EQ(curve[0].speed, 40.0f);
        EXPECT_EQ(curve[0].value, 80.0);
        EXPECT_EQ(curve[1].value, 90.0);
        EXPECT_EQ(curve[2].value, 300.0);
        // The finished curve must hold no spare memory: three points, room for three.
        EXPECT_EQ(curve.capacity(), 3u);
    }
}

TEST(ReadCurveColumn, NothingToReadGivesAnEmptyTable) {
    FixtureFolder folder;
    std::filesystem::create_directory(folder.path / "folder.csv");
    const std::filesystem::path files[] = {
        folder.Write("empty.csv", ""),
        folder.Write("header.csv", "40,80"),
        folder.Write("header_lf.csv", "40,80\n"),
        folder.path / "missing.csv",
        folder.path / "folder.csv",
    };
    for (const auto& file : files) {
        // The curve starts with a point, so a reader that returned early without clearing it would
        // be caught.
        Curve<double> curve{{1, 1}};
        ReadCurveColumn(file, curve, 1);
        EXPECT_TRUE(curve.empty()) << file;
    }
}

// The line that a failed read cuts would give a wrong point ("40,8" of "40,81"): only the lines
// read whole before the failure count, and the result says the file was not read to its end.
TEST(ReadCurveColumn, AFailedReadKeepsTheWholeLinesBeforeItAndIsNoEnd) {
    FixtureFolder folder;
    const auto file = folder.Write("t.csv", "h\n80,300\n40,81\n");
    Curve<double> curve;
    // This first read, without a failure, proves that the file itself is good for two points.
    EXPECT_TRUE(ReadCurveColumn(file, curve, 1));
    EXPECT_EQ(curve.size(), 2u);
    // The header takes 2 bytes and "80,300" with its line end 7, so byte 13 falls four bytes into
    // the last line.
    const ReadFailure failure(13);  // after "40,8"
    EXPECT_FALSE(ReadCurveColumn(file, curve, 1));
    ASSERT_EQ(curve.size(), 1u);
    EXPECT_EQ(curve[0].speed, 80.0f);
    EXPECT_EQ(curve[0].value, 300.0);
}

// The line "40" has no field 1 and throws, so 0,0 is never reached. The points already read stay
// in the curve as 80, 40, unsorted, because the exception comes before the sort.
TEST(ReadCurveColumn, ATooShortLineKeepsTheEarlierPointsInFileOrder) {
    FixtureFolder folder;
    Curve<double> curve;
    const auto file = folder.Write("t.csv", "h\n80,300\n40,80\n40\n0,0\n");
    EXPECT_THROW(ReadCurveColumn(file, curve, 1), std::out_of_range);
    ASSERT_EQ(curve.size(), 2u);
    EXPECT_EQ(curve[0].speed, 80.0f);
    EXPECT_EQ(curve[1].speed, 40.0f);
}

}  // namespace
