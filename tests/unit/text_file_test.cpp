/*
 * Checks how bytes become lines, first in memory and then from files. DecodeUtf8Lines produces
 * wide strings and stops at a 0x1A or an invalid sequence, while SplitByteLines keeps the bytes as
 * they are. The two file readers are checked for their result and for clearing old lines.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "text_file.h"

namespace {

using Lines = std::vector<std::wstring>;

Lines Decode(const std::string& bytes) {
    Lines lines;
    DecodeUtf8Lines(bytes, lines);
    return lines;
}

// A line end at the very end of the text leaves one more, empty line. A CR is dropped only
// directly before an LF, so "\r\r\n" keeps its first CR.
TEST(DecodeUtf8Lines, LineRules) {
    const std::pair<std::string, Lines> cases[] = {
        {"", {L""}},
        {"a", {L"a"}},
        {"a\n", {L"a", L""}},
        {"a\r\nb\r\n", {L"a", L"b", L""}},
        {"a\rb\r\r\n", {L"a\rb\r", L""}},
        {"\n\n", {L"", L"", L""}},
        {"a\nb\x1A" "c\nd", {L"a", L"b"}},
        {"\xEF\xBB\xBF[Power]\n", {L"[Power]", L""}},
        {"x\xEF\xBB\xBF", {L"x\uFEFF"}},  // only a mark at the very start is dropped
        {"\xE6\x97\xA5\xE6\x9C\xAC\n", {L"\u65E5\u672C", L""}},
    };
    for (const auto& [bytes, lines] : cases) EXPECT_EQ(Decode(bytes), lines) << bytes;
}

// Nothing from the bad sequence on is read, but the part of the line before it is kept: "cd"
// remains from the second line.
TEST(DecodeUtf8Lines, InvalidSequenceEndsTheReading) {
    const std::pair<std::string, Lines> cases[] = {
        {"ab\ncd\xFF" "ef\ngh", {L"ab", L"cd"}},
        {"ab\n\xC0\x80", {L"ab", L""}},            // overlong
        {"ab\xED\xA0\x80", {L"ab"}},               // surrogate half
        {"ab\xE6\x97", {L"ab"}},                   // cut short
        {"ab\xF4\x90\x80\x80", {L"ab"}},           // above U+10FFFF
        {"\x80", {L""}},                           // lone continuation byte
    };
    for (const auto& [bytes, lines] : cases) EXPECT_EQ(Decode(bytes), lines);
}

TEST(DecodeUtf8Lines, FourByteSequencesDecodeAndReadingGoesOn) {
    const Lines lines = Decode("; \xF0\x9F\x98\x80 note\nRequiredNotch_Up,1\n");
    ASSERT_EQ(lines.size(), 3u);
    // A 16-bit wchar_t needs a surrogate pair: 0x1F600 - 0x10000 = 0xF600, whose upper bits give
    // 0xD83D and lower ten bits 0xDE00.
    if constexpr (sizeof(wchar_t) == 2) {
        EXPECT_EQ(lines[0], std::wstring(L"; ") + wchar_t(0xD83D) + wchar_t(0xDE00) + L" note");
    } else {
        EXPECT_EQ(lines[0], std::wstring(L"; ") + wchar_t(0x1F600) + L" note");
    }
    EXPECT_EQ(lines[1], L"RequiredNotch_Up,1");
}

TEST(SplitByteLines, KeepsBytesAndDropsOnlyTheCrBeforeLf) {
    std::vector<std::string> lines;
    // Here the byte order mark stays and 0x1A is an ordinary byte, unlike in DecodeUtf8Lines.
    SplitByteLines("h\r\n\xEF\xBB\xBF" "a\rb\r\n\x1A\n", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"h", "\xEF\xBB\xBF" "a\rb", "\x1A", ""}));
}

TEST(ReadLines, MissingFileOrFolderHasNoLines) {
    const auto dir = std::filesystem::temp_directory_path() / ("text_file_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    // Old content in both lists shows that a failed read clears them.
    Lines wide{L"stale"};
    std::vector<std::string> narrow{"stale"};
    EXPECT_FALSE(ReadUtf8Lines(dir / "missing.txt", wide));
    EXPECT_TRUE(wide.empty());
    EXPECT_FALSE(ReadByteLines(dir, narrow));
    EXPECT_TRUE(narrow.empty());

    // The temporary stream closes at the end of this statement, so the bytes are written before
    // the reads below.
    std::ofstream(dir / "two.txt", std::ios::binary) << "a\r\nb";
    EXPECT_TRUE(ReadUtf8Lines(dir / "two.txt", wide));
    EXPECT_EQ(wide, (Lines{L"a", L"b"}));
    EXPECT_TRUE(ReadByteLines(dir / "two.txt", narrow));
    EXPECT_EQ(narrow, (std::vector<std::string>{"a", "b"}));
    std::filesystem::remove_all(dir);
}

}  // namespace
