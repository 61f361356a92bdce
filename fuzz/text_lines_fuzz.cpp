// Line splitting and the text-line rules on arbitrary bytes: lines never hold a line feed, they
// put the text back together, and UTF-8 decoding stops only at an invalid sequence.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_outcome.h"
#include "text_file.h"
#include "text_line.h"
#include "utf8.h"

namespace {

std::string WithoutCrBeforeLf(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out.push_back(text[i]);
    }
    return out;
}

std::string EncodeLines(const std::vector<std::wstring>& lines) {
    std::string out;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k > 0) out.push_back('\n');
        const std::wstring& line = lines[k];
        for (std::size_t i = 0; i < line.size(); ++i) {
            std::uint32_t cp = static_cast<std::uint32_t>(line[i]);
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
void ApplyLineRules(std::basic_string<Ch> line) {
    StripComment(line);
    Require(line.find_first_of(std::basic_string<Ch>{Ch(';'), Ch('#')}) == std::basic_string<Ch>::npos,
            "comment left in the line");
    std::vector<std::basic_string<Ch>> fields;
    SplitComma(line, fields);
    for (const auto& field : fields) {
        Require(field.find(Ch(',')) == std::basic_string<Ch>::npos, "comma inside a field");
        Require(field.empty() || (!IsSpace(field.front()) && !IsSpace(field.back())), "field not trimmed");
    }
    TrimSpaces(line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    std::vector<std::string> byteLines;
    SplitByteLines(bytes, byteLines);
    std::string joined;
    for (std::size_t k = 0; k < byteLines.size(); ++k) {
        Require(byteLines[k].find('\n') == std::string::npos, "line feed inside a byte line");
        if (k > 0) joined.push_back('\n');
        joined += byteLines[k];
    }
    Require(joined == WithoutCrBeforeLf(bytes), "byte lines do not put the text back together");
    for (const std::string& line : byteLines) ApplyLineRules(line);

    std::vector<std::wstring> lines;
    DecodeUtf8Lines(bytes, lines);
    Require(!lines.empty(), "no line at all");
    std::string_view text = bytes.substr(0, bytes.find('\x1A'));
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const std::string normalised = WithoutCrBeforeLf(text);
    const std::string decoded = EncodeLines(lines);
    Require(normalised.compare(0, decoded.size(), decoded) == 0, "decoded lines are no prefix of the text");
    if (decoded.size() < normalised.size()) {
        // Reading stopped early: the rest must begin with an invalid sequence.
        std::vector<std::wstring> rest;
        DecodeUtf8Lines(std::string_view(normalised).substr(decoded.size(), 4), rest);
        Require(rest.size() == 1 && rest[0].empty(), "reading stopped before a valid sequence");
    }
    for (const std::wstring& line : lines) {
        ApplyLineRules(line);
        std::wstring key, value;
        SplitKeyValue(L'=', line, key, value);
    }
    return 0;
}
