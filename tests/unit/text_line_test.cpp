#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_line.h"

namespace {

TEST(StripComment, CutsAtTheFirstMarkWithoutTrimming) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},           {"a,b", "a,b"},   {"a ; b # c", "a "}, {"a # b ; c", "a "},
        {";all", ""},       {"#all", ""},     {"  x;", "  x"},
    };
    for (const auto& [in, out] : cases) {
        std::string narrow = in;
        StripComment(narrow);
        EXPECT_EQ(narrow, out) << in;
        std::wstring wide(in.begin(), in.end());
        StripComment(wide);
        EXPECT_EQ(wide, std::wstring(out.begin(), out.end())) << in;
    }
}

TEST(TrimSpaces, RemovesOnlyOuterWhiteSpace) {
    std::string narrow = "\t\n\v\f\r a b \r\n";
    TrimSpaces(narrow);
    EXPECT_EQ(narrow, "a b");
    std::string blank = " \t ";
    TrimSpaces(blank);
    EXPECT_EQ(blank, "");

    std::wstring wide = L"\u3000\u00A0 x\u3000y \u2003";
    TrimSpaces(wide);
    EXPECT_EQ(wide, L"x\u3000y");
    std::wstring bom = L"\uFEFFx";  // not white space
    TrimSpaces(bom);
    EXPECT_EQ(bom, L"\uFEFFx");
}

TEST(TrimSpaces, BytesAboveAsciiAreNotWhiteSpace) {
    std::string bytes = "\xA0x\x85";
    TrimSpaces(bytes);
    EXPECT_EQ(bytes, "\xA0x\x85");
}

TEST(SplitComma, FieldsAtEveryCommaEachTrimmed) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"a,b,", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {",", {""}},
        {",a", {"", "a"}},
        {"a, ", {"a", ""}},
        {" 12.5 , 7 ", {"12.5", "7"}},
        {"   ", {""}},
    };
    for (const auto& [in, out] : cases) {
        std::vector<std::string> fields;
        SplitComma(in, fields);
        EXPECT_EQ(fields, out) << '"' << in << '"';
        std::vector<std::wstring> wide;
        SplitComma(std::wstring(in.begin(), in.end()), wide);
        EXPECT_EQ(wide.size(), out.size()) << in;
    }
}

TEST(SplitKeyValue, SplitsAtTheFirstSeparator) {
    std::wstring key, value;
    SplitKeyValue(L'=', L"  Params = a=b.txt ", key, value);
    EXPECT_EQ(key, L"Params");
    EXPECT_EQ(value, L"a=b.txt");

    std::wstring k2 = L"", v2 = L"";
    SplitKeyValue(L'=', L"no separator", k2, v2);
    EXPECT_TRUE(k2.empty());
    EXPECT_TRUE(v2.empty());

    std::wstring k3, v3;
    SplitKeyValue(L'=', L"=  ", k3, v3);
    EXPECT_TRUE(k3.empty());
    EXPECT_TRUE(v3.empty());
}

}  // namespace
