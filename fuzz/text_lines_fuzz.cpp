// The line reader and the text-line rules on arbitrary bytes, through a buffer of any size from
// 4 bytes up: lines never hold a line feed, they put the text back together, UTF-8 decoding stops
// only at an invalid sequence, stripping comments while reading leaves what cutting each line
// afterwards would, and the buffer's size changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_outcome.h"
#include "line_reader.h"
#include "scratch_folder.h"
#include "text_line.h"
#include "utf8.h"

namespace {

// Drops a carriage return only when a line feed follows directly: "a\r\r\nb\r" becomes "a\r\nb\r".
// One at the end of the text stays.
std::string WithoutCrBeforeLf(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out.push_back(text[i]);
    }
    return out;
}

// The reference for Comments::Strip: cuts at whichever of ';' and '#' comes first, so "a #b;c"
// leaves "a " with its space.
template <class Ch>
std::basic_string<Ch> WithoutComment(std::basic_string<Ch> line) {
    const auto cut = line.find_first_of(std::basic_string<Ch>{Ch(';'), Ch('#')});
    if (cut != std::basic_string<Ch>::npos) line.erase(cut);
    return line;
}

template <class Ch>
std::vector<std::basic_string<Ch>> ReadAll(const std::filesystem::path& file, Comments comments, std::size_t bufferSize) {
    LineReader<Ch> reader(file, comments, bufferSize);
    // Checked before reading, since a file that failed to open could otherwise look like one with
    // no lines.
    Require(reader.IsOpen(), "an ordinary file did not open");
    std::vector<std::basic_string<Ch>> lines;
    std::basic_string<Ch> line;
    while (reader.Next(line)) lines.push_back(line);
    return lines;
}

// Both ways of reading, at the fuzzed buffer size and at the usual one, agree.
template <class Ch>
std::vector<std::basic_string<Ch>> ReadChecked(const std::filesystem::path& file, std::size_t bufferSize) {
    const auto lines = ReadAll<Ch>(file, Comments::Keep, bufferSize);
    Require(lines == ReadAll<Ch>(file, Comments::Keep, LineReader<Ch>::DefaultBufferSize), "buffer size changed the lines");
    const auto stripped = ReadAll<Ch>(file, Comments::Strip, bufferSize);
    // A line that is all comment must remain as an empty line. Equal counts also make the indexing
    // below valid.
    Require(stripped.size() == lines.size(), "stripping comments changed the number of lines");
    for (std::size_t k = 0; k < lines.size(); ++k) Require(stripped[k] == WithoutComment(lines[k]), "comment stripped differently");
    return lines;
}

// Undoes the wide reader's decoding so that its lines can be compared with the file's bytes. Line
// feeds go between lines only, so "a" and an empty line give "a\n".
std::string EncodeLines(const std::vector<std::wstring>& lines) {
    std::string out;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k > 0) out.push_back('\n');
        const std::wstring& line = lines[k];
        for (std::size_t i = 0; i < line.size(); ++i) {
            std::uint32_t cp = static_cast<std::uint32_t>(line[i]);
            // Where wchar_t has 16 bits, a surrogate pair is one code point: D83D DE00 gives
            // 0x10000 + 0xF400 + 0x200 = 0x1F600. A high surrogate at the end of a line stays as
            // it is and fails the check below.
            if (sizeof(wchar_t) == 2 && cp >= 0xD800 && cp < 0xDC00 && i + 1 < line.size()) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint32_t>(line[++i]) - 0xDC00);
            }
            Require(cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF), "decoded a code point UTF-8 cannot hold");
            AppendUtf8(cp, out);
        }
    }
    return out;
}

template <class Ch>
void ApplyLineRules(const std::basic_string<Ch>& line) {
    std::vector<std::basic_string_view<Ch>> fields;
    SplitComma(line, fields);
    for (const auto& field : fields) {
        Require(field.find(Ch(',')) == std::basic_string_view<Ch>::npos, "comma inside a field");
        Require(field.empty() || (!IsSpace(field.front()) && !IsSpace(field.back())), "field not trimmed");
    }
    // The trimmed copy is compared with nothing; the call only has to finish on any line.
    std::basic_string<Ch> trimmed = line;
    TrimSpaces(trimmed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Sizes run from 4 to 67, so lines and multi-byte sequences often straddle a buffer's end.
    // UTF-8 needs at most 4 bytes for one code point.
    const std::size_t bufferSize = 4 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto file = WriteScratchFile("lines.txt", bytes);
    // The expected text ends before the first byte 0x1A, though the file holds all the bytes;
    // without that byte, find gives npos and the whole input counts.
    const std::string_view text = bytes.substr(0, bytes.find('\x1A'));

    const std::vector<std::string> byteLines = ReadChecked<char>(file, bufferSize);
    std::string joined;
    for (std::size_t k = 0; k < byteLines.size(); ++k) {
        Require(byteLines[k].find('\n') == std::string::npos, "line feed inside a byte line");
        if (k > 0) joined.push_back('\n');
        joined += byteLines[k];
    }
    // This comparison includes a leading byte order mark: the byte reader must keep it, while the
    // wide reader must drop it.
    Require(joined == WithoutCrBeforeLf(text), "byte lines do not put the text back together");
    for (const std::string& line : byteLines) ApplyLineRules(line);

    const std::vector<std::wstring> lines = ReadChecked<wchar_t>(file, bufferSize);
    // Even an empty file has to give one empty line.
    Require(!lines.empty(), "no line at all");
    std::string_view unmarked = text;
    if (unmarked.substr(0, 3) == "\xEF\xBB\xBF") unmarked.remove_prefix(3);
    const std::string normalised = WithoutCrBeforeLf(unmarked);
    const std::string decoded = EncodeLines(lines);
    // Invalid UTF-8 may end the wide reading early. For "ab", byte 0xFF, "cd", the decoded "ab"
    // passes as a prefix, and the next check then needs DecodeUtf8 to return 0 at offset 2.
    Require(normalised.compare(0, decoded.size(), decoded) == 0, "decoded lines are no prefix of the text");
    std::uint32_t cp;
    Require(decoded.size() == normalised.size() || DecodeUtf8(normalised, decoded.size(), cp) == 0,
            "reading stopped before a valid sequence");
    for (const std::wstring& line : lines) {
        ApplyLineRules(line);
        std::wstring key, value;
        SplitKeyValue(L'=', line, key, value);
    }
    return 0;
}
