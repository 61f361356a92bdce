/*
 * Checks the two readers of a parameter file, each of which uses the first line that begins with
 * its key. The notch count comes from the number of fields on that line, and the jerk value from
 * its last field. A missing line gives no error from the count alone; the overload that also sizes
 * a list of curves fails, and so does the jerk reader.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "error_of.h"
#include "fixture_folder.h"
#include "params_file.h"

namespace {

constexpr std::uint64_t NoLine = std::numeric_limits<std::uint64_t>::max();

TEST(ReadRequiredNotchUp, CountIsTheFieldsOfTheFirstKeyLineMinusOne) {
    // The key is matched as the start of the line and with its exact case, so a longer key counts
    // and a lower-case one doesn't. One comma at the end adds no field: "RequiredNotch_Up,,," has
    // the key and two empty fields, which gives 2.
    const struct {
        const char* file;
        std::uint64_t count;
    } cases[] = {
        {"RequiredNotch_Up,1,2,3,4,5", 5},
        {"RequiredNotch_Up,1,2,3,4,5,", 5},
        {"RequiredNotch_Up,,,", 2},
        {"RequiredNotch_Up", 0},
        {"  RequiredNotch_Up,1,2 ; note", 2},
        {"RequiredNotch_UpX,1", 1},
        {"requirednotch_up,1,2,3\nRequiredNotch_Up,1", 1},
        {"RequiredNotch_Up,1\nRequiredNotch_Up,1,2,3", 1},
        {"; power\r\nJerkRegulation_Down,1\r\n\r\nRequiredNotch_Up, 1, 2\r\n", 2},
        {"\xEF\xBB\xBFRequiredNotch_Up,1,2", 2},  // Notepad's byte-order mark
        {"#RequiredNotch_Up,1,2", NoLine},
        {"x ; RequiredNotch_Up,1,2", NoLine},
        {"", NoLine},
        {"a\xFF\nRequiredNotch_Up,1", NoLine},  // invalid UTF-8 ends the reading
    };
    for (const auto& c : cases) {
        FixtureFolder folder;
        const auto file = folder.Write("Params.txt", c.file);
        // No case expects 7, so a count that was never written would show.
        std::uint64_t count = 7;
        ReadRequiredNotchUp(file, count);
        EXPECT_EQ(count, c.count) << c.file;
        // Sizing a list to this count raises an error, which the next test covers.
        if (c.count == NoLine) continue;
        std::vector<FloatCurve> curves(9, FloatCurve{{1, 2}});
        ReadRequiredNotchUp(file, count, curves);
        EXPECT_EQ(curves.size(), c.count) << c.file;
    }
}

TEST(ReadRequiredNotchUp, WithoutALineThePowerSideFailsAfterStoringTheCount) {
    FixtureFolder folder;
    // A missing file, a folder in place of a file and a file without the key all have to end the
    // same way.
    for (const auto& file : {folder.path / "missing.txt", folder.path, folder.Write("P.txt", "JerkRegulation_Down,1\n")}) {
        std::uint64_t count = 0;
        std::vector<FloatCurve> curves(2);
        EXPECT_EQ(ErrorOf([&] { ReadRequiredNotchUp(file, count, curves); }), "length_error: vector too long");
        EXPECT_EQ(count, NoLine);
        // The failed resize leaves the list as it was, although the count has already been stored.
        EXPECT_EQ(curves.size(), 2u);
        count = 0;
        ReadRequiredNotchUp(file, count);  // the brake side sizes nothing, so nothing fails yet
        EXPECT_EQ(count, NoLine);
    }
}

TEST(ReadJerkRegulationDown, ConvertsTheLastFieldOfTheFirstKeyLine) {
    // Conversion stops at the first character that can't belong to the number, so "12abc" gives
    // 12. Hexadecimal floats are read as well: -0x1.8p1 is -1.5 times 2, or -3.
    const struct {
        const char* file;
        float value;
    } cases[] = {
        {"JerkRegulation_Down,1,2,3", 3},
        {"JerkRegulation_Down,12abc", 12},
        {"JerkRegulation_Down,5,", 5},
        {"RequiredNotch_Up,1\nJerkRegulation_Down, 2.5 ; s\nJerkRegulation_Down,9", 2.5f},
        {"JerkRegulation_DownX, -0x1.8p1", -3},
        {"JerkRegulation_Down,+1e-40", 1e-40f},  // subnormal, kept
    };
    for (const auto& c : cases) {
        FixtureFolder folder;
        EXPECT_EQ(ReadJerkRegulationDown(folder.Write("Params.txt", c.file)), c.value) << c.file;
    }
    FixtureFolder folder;
    EXPECT_TRUE(std::isinf(ReadJerkRegulationDown(folder.Write("Params.txt", "JerkRegulation_Down,-INF"))));
    // NaN is unequal even to itself, so this can't be a row of the table.
    EXPECT_TRUE(std::isnan(ReadJerkRegulationDown(folder.Write("Params.txt", "JerkRegulation_Down,nan"))));
}

TEST(ReadJerkRegulationDown, Errors) {
    // Two commas at the end leave one empty last field, which is no number, whereas "5," above
    // still gives 5. 1e-60 is below the smallest subnormal float, about 1.4e-45, and fails, while
    // 1e-40 is kept.
    const struct {
        const char* file;
        const char* error;
    } cases[] = {
        {"JerkRegulation_Down,5,,", "invalid_argument: invalid stof argument"},
        {"JerkRegulation_Down", "invalid_argument: invalid stof argument"},  // the key is its last field
        {"JerkRegulation_Down, x5", "invalid_argument: invalid stof argument"},
        {"JerkRegulation_Down,1e60", "out_of_range: stof argument out of range"},
        {"JerkRegulation_Down,1e-60", "out_of_range: stof argument out of range"},  // underflow
        {"RequiredNotch_Up,1\n#JerkRegulation_Down,1", "out_of_range: invalid vector subscript"},
        {"jerkregulation_down,1", "out_of_range: invalid vector subscript"},
    };
    for (const auto& c : cases) {
        FixtureFolder folder;
        const auto file = folder.Write("Params.txt", c.file);
        EXPECT_EQ(ErrorOf([&] { ReadJerkRegulationDown(file); }), c.error) << c.file;
    }
    FixtureFolder folder;
    // A missing file looks the same as a file without the key: there is no line to take a field
    // from.
    EXPECT_EQ(ErrorOf([&] { ReadJerkRegulationDown(folder.path / "missing.txt"); }),
              "out_of_range: invalid vector subscript");
}

}  // namespace
