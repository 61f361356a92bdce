/*
 * Checks two number readers with different rules. ParseGeneral returns a status and is strict
 * about how a number starts, while StringToFloat follows the C library's forms, hexadecimal
 * included, and throws on failure. Both read the longest valid number at the start of the text and
 * ignore what follows it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <stdexcept>
#include <string>

#include "number_parse.h"

namespace {

struct Row {
    const char* text;
    ParseStatus status;
    double value;  // when Ok
};

// A leading space or plus sign is invalid, but trailing text is not an error. 0x10 reads as 0,
// because the number ends before the x.
TEST(ParseGeneral, StrictGeneralForm) {
    const Row rows[] = {
        {"80", ParseStatus::Ok, 80},        {"40km", ParseStatus::Ok, 40},     {"1e1", ParseStatus::Ok, 10},
        {".5", ParseStatus::Ok, 0.5},       {"-5", ParseStatus::Ok, -5},       {"1.5.3", ParseStatus::Ok, 1.5},
        {"1e", ParseStatus::Ok, 1},         {"0x10", ParseStatus::Ok, 0},      {"", ParseStatus::Invalid, 0},
        {"abc", ParseStatus::Invalid, 0},   {"+5", ParseStatus::Invalid, 0},   {".", ParseStatus::Invalid, 0},
        {" 5", ParseStatus::Invalid, 0},    {"1e39", ParseStatus::OutOfRange, 0},
        {"1e-50", ParseStatus::OutOfRange, 0},
    };
    for (const Row& r : rows) {
        float f = -1;
        EXPECT_EQ(ParseGeneral(r.text, f), r.status) << r.text;
        if (r.status == ParseStatus::Ok) {
            EXPECT_EQ(f, static_cast<float>(r.value)) << r.text;
        }
    }
    double d = 0;
    // The target type sets the range: 1e39 is too large for a float in the table above but fits a
    // double, which overflows at 1e309.
    EXPECT_EQ(ParseGeneral("1e309", d), ParseStatus::OutOfRange);
    EXPECT_EQ(ParseGeneral("1e39", d), ParseStatus::Ok);
    EXPECT_EQ(ParseGeneral("0.10000000000000001", d), ParseStatus::Ok);
    EXPECT_EQ(d, 0.1);
    float sub = 0;
    EXPECT_EQ(ParseGeneral("1e-40", sub), ParseStatus::Ok);  // subnormal, kept
    EXPECT_GT(sub, 0.0f);
    EXPECT_EQ(ParseGeneral("INFINITY", sub), ParseStatus::Ok);
    EXPECT_TRUE(std::isinf(sub));
    EXPECT_EQ(ParseGeneral("nan(x_1)", sub), ParseStatus::Ok);
    EXPECT_TRUE(std::isnan(sub));
}

TEST(StringToFloat, CLibraryForms) {
    // Leading white space and a plus sign are accepted here. In the hexadecimal form p gives a
    // power of two: 0x1.8p1 is 1.5 * 2 = 3. A bare 0x still yields the 0 before the x.
    const std::pair<const wchar_t*, float> ok[] = {
        {L"2.5", 2.5f},   {L"12abc", 12.0f}, {L" \t+3", 3.0f}, {L"-0x10", -16.0f},
        {L"0x1.8p1", 3.0f}, {L"0x", 0.0f},   {L"1e", 1.0f},    {L"5\u3000", 5.0f},
    };
    for (const auto& [text, value] : ok) EXPECT_EQ(StringToFloat(text), value) << static_cast<int>(text[0]);
    EXPECT_TRUE(std::isinf(StringToFloat(L"-inf")));
    EXPECT_TRUE(std::isnan(StringToFloat(L"NaN")));
}

// An exponent takes at most one sign and needs a digit; otherwise the number ends before it.
TEST(StringToFloat, ExponentFormsAsWcstofReadsThem) {
    // With two signs the exponent is dropped and the digits before it stand: 0x1.8P+-1 is 1.5,
    // while 0x.8p1 is 0.5 * 2 = 1.
    const std::pair<const wchar_t*, float> rows[] = {
        {L"1e+5", 1e5f},  {L"1e-5", 1e-5f},    {L"1e5x", 1e5f},  {L"1e+-5", 1.0f},  {L"1e-+5", 1.0f},
        {L"1e--5", 1.0f}, {L"1e+", 1.0f},      {L"1E+-5", 1.0f}, {L"0x2p+22", 0x2p+22f},
        {L"0x2p-22", 0x2p-22f}, {L"0x2p22", 0x2p22f}, {L"0x2p+-22", 2.0f}, {L"0x2p-+22", 2.0f},
        {L"0x2p--22", 2.0f},    {L"0x2p++22", 2.0f},  {L"0x2p", 2.0f},     {L"0x2p+", 2.0f},
        {L"0x1.8P+-1", 1.5f},   {L"-0x2p+-3", -2.0f}, {L"0x.8p1", 1.0f},
    };
    for (const auto& [text, value] : rows) {
        EXPECT_EQ(StringToFloat(text), value) << text;
#ifndef _WIN32  // glibc's wcstof reads hexadecimal numbers as the C standard says; msvcrt's does not
        // Comparing with the library's own reader ties the expected values in the table to real
        // wcstof behaviour.
        EXPECT_EQ(std::wcstof(text, nullptr), value) << text;
#endif
    }
}

TEST(StringToFloat, ErrorsCarryTheStandardTexts) {
    for (const wchar_t* bad : {L"", L"abc", L"+-1", L"--1", L"JerkRegulation_Down", L"\u65E5"}) {
        try {
            StringToFloat(bad);
            // Reached only if nothing was thrown. An exception of another type passes the handler
            // and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "invalid stof argument");
        }
    }
    // 1e-60 is too small for a float and is reported as out of range too, not rounded to 0.
    for (const wchar_t* big : {L"1e60", L"-1e60", L"0x1p200", L"1e-60"}) {
        try {
            StringToFloat(big);
            ADD_FAILURE() << "no error";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "stof argument out of range");
        }
    }
}

}  // namespace
