// The rules by which our text files are cut into lines, fields, keys and values. Meridash
// applies them to wide text, Stopgauge to bytes; only the white-space test differs.
#pragma once

#include <string>
#include <vector>

// Unicode White_Space (U+3000 included) plus the six ASCII white-space characters.
bool IsWideSpace(wchar_t c);
// The six ASCII white-space characters: tab, LF, VT, FF, CR and space.
bool IsByteSpace(char c);

inline bool IsSpace(wchar_t c) { return IsWideSpace(c); }
inline bool IsSpace(char c) { return IsByteSpace(c); }

// Cuts the line at its first ';' or '#'; nothing is trimmed.
template <class Ch>
void StripComment(std::basic_string<Ch>& line) {
    const auto cut = line.find_first_of(std::basic_string<Ch>{Ch(';'), Ch('#')});
    if (cut != std::basic_string<Ch>::npos) line.erase(cut);
}

template <class Ch>
void TrimSpaces(std::basic_string<Ch>& text) {
    std::size_t begin = 0;
    while (begin < text.size() && IsSpace(text[begin])) ++begin;
    text.erase(0, begin);
    std::size_t end = text.size();
    while (end > 0 && IsSpace(text[end - 1])) --end;
    text.erase(end);
}

// Appends the line's fields, each trimmed. Every ',' separates; a final ',' adds no field only
// when nothing follows it.
template <class Ch>
void SplitComma(const std::basic_string<Ch>& line, std::vector<std::basic_string<Ch>>& fields) {
    if (line.empty()) return;
    const std::size_t first = fields.size();
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == Ch(',')) {
            fields.emplace_back(line, start, i - start);
            start = i + 1;
        }
    }
    if (start < line.size()) fields.emplace_back(line, start);
    for (std::size_t k = first; k < fields.size(); ++k) TrimSpaces(fields[k]);
}

// Splits at the first separator into a trimmed key and value; leaves both unchanged when the
// line holds no separator.
void SplitKeyValue(wchar_t separator, const std::wstring& line, std::wstring& key, std::wstring& value);
