#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fixture_folder.h"
#include "line_reader.h"
#include "read_failure.h"

namespace {

// Small buffers put every sequence, CR LF pair and mark across a refill somewhere.
constexpr std::size_t BufferSizes[] = {4, 5, 7, LineReader<char>::DefaultBufferSize};

template <class Ch>
std::vector<std::basic_string<Ch>> ReadAll(const std::filesystem::path& file, Comments comments, std::size_t bufferSize) {
    LineReader<Ch> reader(file, comments, bufferSize);
    std::vector<std::basic_string<Ch>> lines;
    std::basic_string<Ch> line;
    while (reader.Next(line)) lines.push_back(line);
    EXPECT_TRUE(line.empty());
    EXPECT_FALSE(reader.Next(line));  // stays at the end
    return lines;
}

using Wide = std::vector<std::wstring>;
using Narrow = std::vector<std::string>;

struct WideCase {
    std::string bytes;
    Wide lines;
};

TEST(LineReaderUtf8, LineRules) {
    const WideCase cases[] = {
        {"", {L""}},
        {"a", {L"a"}},
        {"a\n", {L"a", L""}},
        {"a\r\nb\r\n", {L"a", L"b", L""}},
        {"a\rb\r\r\n", {L"a\rb\r", L""}},
        {"a\r", {L"a\r"}},
        {"\n\n", {L"", L"", L""}},
        {"a\nb\x1A" "c\nd", {L"a", L"b"}},
        {"\x1A\xFF", {L""}},
        {"\xEF\xBB\xBF[Power]\n", {L"[Power]", L""}},
        {"\xEF\xBB", {L""}},               // a mark cut short is invalid
        {"x\xEF\xBB\xBF", {L"x\uFEFF"}},  // only a mark at the very start is dropped
        {"\xE6\x97\xA5\xE6\x9C\xAC\r\n\xE6\x97\xA5", {L"\u65E5\u672C", L"\u65E5"}},
        // An invalid sequence ends the reading; its line keeps what stands before it.
        {"ab\ncd\xFF" "ef\ngh", {L"ab", L"cd"}},
        {"ab\n\xC0\x80", {L"ab", L""}},   // overlong
        {"ab\xED\xA0\x80", {L"ab"}},      // surrogate half
        {"ab\xE6\x97", {L"ab"}},          // cut short
        {"ab\xE6\x97\x1A", {L"ab"}},      // cut short by the end of the text
        {"ab\xF4\x90\x80\x80", {L"ab"}},  // above U+10FFFF
        {"\x80", {L""}},                  // lone continuation byte
    };
    for (const std::size_t size : BufferSizes) {
        for (const auto& [bytes, lines] : cases) {
            FixtureFolder folder;
            EXPECT_EQ(ReadAll<wchar_t>(folder.Write("f.txt", bytes), Comments::Keep, size), lines) << bytes << " / " << size;
        }
    }
}

TEST(LineReaderUtf8, FourByteSequencesDecodeAndReadingGoesOn) {
    const std::wstring smiley = sizeof(wchar_t) == 2 ? std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)} : std::wstring{wchar_t(0x1F600)};
    for (const std::size_t size : BufferSizes) {
        FixtureFolder folder;
        const auto file = folder.Write("f.txt", "\xF0\x9F\x98\x80 x\xF0\x9F\x98\x80\nRequiredNotch_Up,1\n");
        EXPECT_EQ(ReadAll<wchar_t>(file, Comments::Keep, size), (Wide{smiley + L" x" + smiley, L"RequiredNotch_Up,1", L""})) << size;
    }
}

// Stripping while reading leaves what cutting each line at its first ';' or '#' leaves: nothing
// from that character on, nothing trimmed. The bytes of a comment are still read, so 0x1A or an invalid sequence in it
// ends the reading as anywhere else.
TEST(LineReaderUtf8, StripsCommentsWhileReading) {
    const WideCase cases[] = {
        {"a ; b # c\na # b ; c\n", {L"a ", L"a ", L""}},
        {";all\n#all\n  x;", {L"", L"", L"  x"}},
        {"a;b\r\nc", {L"a", L"c"}},
        {"a\r;b\r\nc", {L"a\r", L"c"}},  // the CR stands before the comment, not before the LF
        {"a;\xFF\nb", {L"a"}},
        {"a;\x1A\nb", {L"a"}},
        {"a;\xE6\x97\xA5\nb", {L"a", L"b"}},
    };
    for (const std::size_t size : BufferSizes) {
        for (const auto& [bytes, lines] : cases) {
            FixtureFolder folder;
            EXPECT_EQ(ReadAll<wchar_t>(folder.Write("f.txt", bytes), Comments::Strip, size), lines) << bytes << " / " << size;
        }
    }
}

TEST(LineReaderBytes, KeepsEveryByteAndEndsAtCtrlZ) {
    const std::pair<std::string, Narrow> cases[] = {
        {"h\r\n\xEF\xBB\xBF" "a\rb\r\n\xFF\xC0\n", {"h", "\xEF\xBB\xBF" "a\rb", "\xFF\xC0", ""}},
        {"h\n1,2\n\x1A", {"h", "1,2", ""}},
        {"h\n1,2\x1A\n3,4\n", {"h", "1,2"}},
        {"\x1A", {""}},
        {"h\n1,2 ; \xFF\x1A\n3,4", {"h", "1,2 "}},
    };
    for (const std::size_t size : BufferSizes) {
        for (const auto& [bytes, lines] : cases) {
            FixtureFolder folder;
            EXPECT_EQ(ReadAll<char>(folder.Write("f.csv", bytes), Comments::Strip, size), lines) << bytes << " / " << size;
        }
    }
}

TEST(LineReader, SkipPassesOverALineWithoutKeepingIt) {
    FixtureFolder folder;
    const auto file = folder.Write("f.csv", std::string(100000, 'x') + "\r\n1,2\r\n");
    LineReader<char> reader(file, Comments::Keep, 16);
    EXPECT_TRUE(reader.Skip());
    std::string line;
    EXPECT_TRUE(reader.Next(line));
    EXPECT_EQ(line, "1,2");
    EXPECT_TRUE(reader.Skip());
    EXPECT_FALSE(reader.Skip());
}

// A failed read ends the lines as the end of the file does, the line it cuts included, and only
// Failed() tells the two apart.
TEST(LineReader, AFailedReadEndsTheLinesAndIsReported) {
    const std::string bytes = "h\nab\ncdef\n";
    struct Case {
        std::optional<std::uint64_t> failAt;
        Narrow lines;
    };
    const Case cases[] = {
        {std::nullopt, {"h", "ab", "cdef", ""}},
        {0, {""}},
        {5, {"h", "ab", ""}},  // at a line's start
        {7, {"h", "ab", "cd"}},
    };
    for (const std::size_t size : BufferSizes) {
        for (const Case& c : cases) {
            FixtureFolder folder;
            const auto file = folder.Write("f.txt", bytes);
            std::optional<ReadFailure> failure;
            if (c.failAt) failure.emplace(*c.failAt);
            const std::string trace = std::to_string(c.failAt.value_or(99)) + " / " + std::to_string(size);
            LineReader<char> narrow(file, Comments::Keep, size);
            Narrow lines;
            for (std::string line; narrow.Next(line);) lines.push_back(line);
            EXPECT_EQ(lines, c.lines) << trace;
            EXPECT_EQ(narrow.Failed(), c.failAt.has_value()) << trace;
            // Meridash's text ends at the failure in the same place.
            Wide wide;
            for (const std::string& line : c.lines) wide.push_back(std::wstring(line.begin(), line.end()));
            EXPECT_EQ(ReadAll<wchar_t>(file, Comments::Keep, size), wide) << trace;
        }
    }
}

// A pipe that no one writes to, held open for the test.
struct IdlePipe {
    std::filesystem::path path;
#ifdef _WIN32
    HANDLE server;
    IdlePipe() : path(L"\\\\.\\pipe\\line_reader_test_" + std::to_wstring(GetCurrentProcessId())) {
        server = CreateNamedPipeW(path.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 4, 0, 0, 0, nullptr);
        EXPECT_NE(server, INVALID_HANDLE_VALUE);
    }
    ~IdlePipe() { CloseHandle(server); }
#else
    explicit IdlePipe(const FixtureFolder& folder) : path(folder.path / "fifo") {
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    }
#endif
};

// Only ordinary files are read: a folder, a pipe that no one writes or a device is a file that
// cannot be opened, and opening it does not wait.
TEST(LineReader, WhatCannotBeOpenedHasNoLines) {
    FixtureFolder folder;
#ifdef _WIN32
    const IdlePipe pipe;
    const std::filesystem::path device = L"NUL";
#else
    const IdlePipe pipe(folder);
    const std::filesystem::path device = "/dev/null";
#endif
    for (const std::filesystem::path& path : {folder.path / "missing.txt", folder.path, pipe.path, device}) {
        LineReader<wchar_t> wide(path, Comments::Keep);
        EXPECT_FALSE(wide.IsOpen()) << path;
        std::wstring line = L"stale";
        EXPECT_FALSE(wide.Next(line)) << path;
        EXPECT_TRUE(line.empty());
        LineReader<char> narrow(path, Comments::Strip);
        EXPECT_FALSE(narrow.IsOpen()) << path;
        EXPECT_FALSE(narrow.Skip()) << path;
    }
}

}  // namespace
