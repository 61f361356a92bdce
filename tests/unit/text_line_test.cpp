/*
 * Checks the helpers that take a line apart: trimming, splitting at commas and splitting a key
 * from its value. Both splitters trim what they return, and trimming knows more kinds of white
 * space in wide strings than in byte strings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text_line.h"

namespace {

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

// In a wide string U+00A0 is trimmed, but a byte 0xA0 or 0x85 may be part of a multi-byte
// character and must stay.
TEST(TrimSpaces, BytesAboveAsciiAreNotWhiteSpace) {
    std::string bytes = "\xA0x\x85";
    TrimSpaces(bytes);
    EXPECT_EQ(bytes, "\xA0x\x85");
}

// A final comma adds no field, but white space after it does: "a," has one field and "a, " two. An
// empty line has none, a blank one has a single empty field.
TEST(SplitComma, FieldsAtEveryCommaEachTrimmed) {
    const std::pair<std::string, std::vector<std::string_view>> cases[] = {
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
        std::vector<std::string_view> fields{"stale"};
        // The fields are views, so the split text must outlive them.
        SplitComma(in, fields);
        EXPECT_EQ(fields, out) << '"' << in << '"';
        const std::wstring wideIn(in.begin(), in.end());
        std::vector<std::wstring_view> wide;
        SplitComma(wideIn, wide);
        EXPECT_EQ(wide.size(), out.size()) << in;
    }
}

// With a limit the first fields come out as without one, and only those.
TEST(SplitComma, KeepsOnlyTheFirstFieldsItIsAskedFor) {
    const std::string line = " a ,b,, c,";
    std::vector<std::string_view> all, first;
    SplitComma(line, all);
    ASSERT_EQ(all, (std::vector<std::string_view>{"a", "b", "", "c"}));
    // The limits run past the four fields there are, and a limit of 0 gives none.
    for (std::size_t limit = 0; limit <= 5; ++limit) {
        SplitComma(line, first, limit);
        EXPECT_EQ(first, std::vector<std::string_view>(all.begin(), all.begin() + std::min(limit, all.size()))) << limit;
    }
    EXPECT_EQ(FieldsThrough(3), 4u);
    // Reaching index 3 takes four fields; at SIZE_MAX the added one must not wrap to 0, which
    // would ask for no fields.
    EXPECT_EQ(FieldsThrough(SIZE_MAX), SIZE_MAX);
}

TEST(SplitKeyValue, SplitsAtTheFirstSeparator) {
    std::wstring key, value;
    SplitKeyValue(L'=', L"  Params = a=b.txt ", key, value);
    EXPECT_EQ(key, L"Params");
    EXPECT_EQ(value, L"a=b.txt");

    std::wstring k2 = L"", v2 = L"";
    // Without a separator the text is not taken as a key; both parts are empty.
    SplitKeyValue(L'=', L"no separator", k2, v2);
    EXPECT_TRUE(k2.empty());
    EXPECT_TRUE(v2.empty());

    std::wstring k3, v3;
    SplitKeyValue(L'=', L"=  ", k3, v3);
    EXPECT_TRUE(k3.empty());
    EXPECT_TRUE(v3.empty());
}

}  // namespace
