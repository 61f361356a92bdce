/*
 * Checks the two readers that turn columns of a comma-separated file into current curves with the
 * speed as the first value of a point. ReadNotchCurves fills one curve per requested column and
 * tolerates short rows, while ReadCurveColumn fills a single curve and throws when a row lacks its
 * column. Both drop the first line, sort the points by speed after reading and give empty curves
 * for a missing file.
 */
#include <gtest/gtest.h>

#include "current_curve_file.h"
#include "curve_points.h"
#include "error_of.h"
#include "fixture_folder.h"

namespace {

TEST(ReadNotchCurves, OneCurvePerRequestedColumn) {
    const struct {
        const char* file;
        std::vector<std::size_t> columns;
        std::vector<Points> curves;
    } cases[] = {
        {"h\n10,200,,180\n10,200\n", {1, 2, 3}, {{{10, 200}, {10, 200}}, {}, {{10, 180}}}},
        {"h\n10,200,,180\n", {3, 1}, {{{10, 180}}, {{10, 200}}}},
        {"h\n10,200\n", {3, 1}, {{}, {{10, 200}}}},  // a column beyond the row ends nothing here
        {"h\n10,200\n20,1,2,3,4,5,6\n", {1, 1, 5}, {{{10, 200}, {20, 1}}, {{10, 200}, {20, 1}}, {{20, 5}}}},
        {"speed,P1", {1, 2}, {{}, {}}},
        {"10,1,2\n", {1}, {{}}},  // a data row on line 1 is the header
        {"h\n   \n   ; note\n\n; note\n# note\nabc,,\n10,\n", {1, 2}, {{}, {}}},
        {"h\n20,5\n10,7\n10,6\n", {1}, {{{10, 7}, {10, 6}, {20, 5}}}},
        {"h\n20,5\n10,7\n", {0}, {{{10, 10}, {20, 20}}}},
        {"h\r\n20,5\r\n\r\n10,7 ; x\r\n", {1}, {{{10, 7}, {20, 5}}}},
        {"h\n 5 , 1.5e1 ,0x10\n", {1, 2}, {{{5, 15}}, {{5, 16}}}},
        {"h\n10,1\n20,2\xFF\n30,3\n", {1}, {{{10, 1}, {20, 2}}}},  // invalid UTF-8 ends the reading
        {"h\n10,1\n", {}, {}},
    };
    for (const auto& c : cases) {
        FixtureFolder folder;
        // Starts with five filled curves, so the result is right only if the list is resized to
        // the number of columns and old points are dropped.
        std::vector<FloatCurve> curves(5, FloatCurve{{1, 1}});
        ReadNotchCurves(folder.Write("c.csv", c.file), curves, c.columns);
        EXPECT_EQ(PointsOf(curves), c.curves) << c.file;
    }
}

TEST(ReadNotchCurves, MissingFileGivesEmptyCurves) {
    FixtureFolder folder;
    std::vector<FloatCurve> curves(1, FloatCurve{{1, 1}});
    ReadNotchCurves(folder.path / "missing.csv", curves, {1, 2, 3});
    EXPECT_EQ(PointsOf(curves), (std::vector<Points>(3)));
    // A folder in place of a file is treated like a missing one, and the list shrinks from three
    // curves to one.
    ReadNotchCurves(folder.path, curves, {4});
    EXPECT_EQ(PointsOf(curves), (std::vector<Points>(1)));
}

TEST(ReadCurveColumn, ReadsOneColumnAndNeedsItInEveryRow) {
    const struct {
        const char* file;
        std::size_t column;
        Points curve;
        const char* error;
    } cases[] = {
        {"h\n10,200,,180\n", 3, {{10, 180}}, "none"},
        {"h\n10,200,,180\n", 2, {}, "none"},
        {"h\n20,5\n10,7\n10,6\n", 1, {{10, 7}, {10, 6}, {20, 5}}, "none"},
        {"h\n20,5\n10,7\n", 0, {{10, 10}, {20, 20}}, "none"},
        {"h\n\n; note\n# note\n", 1, {}, "none"},
        {"h\n   \n", 0, {}, "none"},
        // What was appended before the error stays, unsorted.
        {"h\n20,5,1\n10,7,2\n30,9\n", 2, {{20, 1}, {10, 2}}, "out_of_range: invalid vector subscript"},
        {"h\n   \n", 1, {}, "out_of_range: invalid vector subscript"},
        {"h\n   ; note\n", 1, {}, "out_of_range: invalid vector subscript"},
    };
    for (const auto& c : cases) {
        FixtureFolder folder;
        const auto file = folder.Write("c.csv", c.file);
        FloatCurve curve{{1, 1}};
        // The curve is declared outside the lambda so that its contents can be examined after the
        // exception.
        EXPECT_EQ(ErrorOf([&] { ReadCurveColumn(file, curve, c.column); }), c.error) << c.file;
        EXPECT_EQ(PointsOf(curve), c.curve) << c.file;
    }
    FixtureFolder folder;
    FloatCurve curve{{1, 1}};
    // With no rows to check, the absent column raises no error; the old point is still removed.
    ReadCurveColumn(folder.path / "missing.csv", curve, 3);
    EXPECT_TRUE(curve.empty());
}

TEST(CurveReaders, NumberErrorsConvertTheSpeedFirst) {
    const struct {
        const char* row;
        const char* error;
    } cases[] = {
        {",100", "invalid_argument: invalid stof argument"},
        {"x,100", "invalid_argument: invalid stof argument"},
        {"x,1e60", "invalid_argument: invalid stof argument"},
        {"1e60,x", "out_of_range: stof argument out of range"},
        {"10,abc", "invalid_argument: invalid stof argument"},
        {"10,-1e39", "out_of_range: stof argument out of range"},
    };
    for (const auto& c : cases) {
        FixtureFolder folder;
        const auto file = folder.Write("c.csv", std::string("h\n") + c.row + "\n");
        std::vector<FloatCurve> curves;
        FloatCurve curve;
        EXPECT_EQ(ErrorOf([&] { ReadNotchCurves(file, curves, {1}); }), c.error) << c.row;
        EXPECT_EQ(ErrorOf([&] { ReadCurveColumn(file, curve, 1); }), c.error) << c.row;
    }
}

}  // namespace
