/*
 * Checks how numbers are written for the error file, how the whole content is put together, and
 * that ParseGeneral gets the same values back from the written text. Speeds are floats written
 * with 9 significant digits and errors are doubles written with 17, which is enough for each type
 * to survive the round trip exactly.
 */
#include "error_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "number_parse.h"

namespace {

TEST(AppendGeneral, SignificantDigitsInTheGeneralNotation) {
    struct Case {
        double value;
        int precision;
        const char* text;
    };
    // The exponent form is used when the decimal exponent is below -4 or not less than the
    // precision. With 17 digits, 1e16 is written out and 1e17 is not. 0.0001f lies just below
    // 0.0001, so its exponent is -5.
    const Case cases[] = {
        {80.0f, 9, "80"},
        {12.3f, 9, "12.3000002"},
        {1e9f, 9, "1e+09"},
        {123456789.0f, 9, "123456792"},
        {0.0001f, 9, "9.99999975e-05"},
        {-5.5f, 9, "-5.5"},
        {0.25, 17, "0.25"},
        {0.1, 17, "0.10000000000000001"},
        {3, 17, "3"},
        {1e-5, 17, "1.0000000000000001e-05"},
        {0.0001, 17, "0.0001"},
        {1e17, 17, "1e+17"},
        {1e16, 17, "10000000000000000"},
        {0x1p400, 17, "2.5822498780869086e+120"},
        {-0.0, 17, "-0"},
        {0.0, 17, "0"},
    };
    for (const Case& c : cases) {
        // The text starts with "x" to show that AppendGeneral adds to it and does not replace it.
        std::string out = "x";
        AppendGeneral(out, c.value, c.precision);
        EXPECT_EQ(out, std::string("x") + c.text) << c.text;
    }
}

TEST(ErrorFileContent, HeaderAndOneCrLfLinePerPoint) {
    const std::string header = "ATS-KV\x97\x70\x83\x75\x83\x8C\x81\x5B\x83\x4C\x83\x70\x83\x5E\x81\x5B\x83\x93\x8C\xEB\x8D\xB7\x83\x74\x83\x40\x83\x43\x83\x8B";
    ASSERT_EQ(header.size(), 36u);
    EXPECT_EQ(ErrorFileContent({}), header + "\r\n");
    EXPECT_EQ(ErrorFileContent({{40, 1.5}, {60, 0.25}, {80, -2}, {12.3f, 0.1}}),
              header + "\r\n40,1.5\r\n60,0.25\r\n80,-2\r\n12.3000002,0.10000000000000001\r\n");
}

// The values include subnormals and the largest finite numbers, where a lost digit or a range
// error shows first. The comparison is exact, without a tolerance.
TEST(ErrorFileContent, WrittenValuesReadBackExactly) {
    const float speeds[] = {12.3f, 1e-40f, 3.4028235e38f, -0.1f, 1.0f / 3};
    const double errors[] = {0.1, 1.0 / 3, -2.2250738585072014e-308, 4.9e-324, 1.7976931348623157e308};
    for (const float speed : speeds) {
        std::string text;
        AppendGeneral(text, speed, 9);
        float back = 0;
        ASSERT_EQ(ParseGeneral(text, back), ParseStatus::Ok) << text;
        EXPECT_EQ(back, speed) << text;
    }
    for (const double error : errors) {
        std::string text;
        AppendGeneral(text, error, 17);
        double back = 0;
        ASSERT_EQ(ParseGeneral(text, back), ParseStatus::Ok) << text;
        EXPECT_EQ(back, error) << text;
    }
}

}  // namespace
