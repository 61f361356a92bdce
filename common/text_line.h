// The rules by which our text files are cut into lines, fields, keys and values. Meridash
// applies them to wide text, Stopgauge to bytes; only the white-space test differs.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Unicode White_Space (U+3000 included) plus the six ASCII white-space characters.
bool IsWideSpace(wchar_t c);
// The six ASCII white-space characters: tab, LF, VT, FF, CR and space.
inline bool IsByteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline bool IsSpace(wchar_t c) {
    const auto u = static_cast<std::make_unsigned_t<wchar_t>>(c);
    return u < 0x80 ? IsByteSpace(static_cast<char>(u)) : IsWideSpace(c);
}
inline bool IsSpace(char c) { return IsByteSpace(c); }

template <class Ch>
std::basic_string_view<Ch> Trimmed(std::basic_string_view<Ch> text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

template <class Ch>
void TrimSpaces(std::basic_string<Ch>& text) {
    const std::basic_string_view<Ch> kept = Trimmed(std::basic_string_view<Ch>(text));
    text.erase(static_cast<std::size_t>(kept.data() + kept.size() - text.data()));
    text.erase(0, static_cast<std::size_t>(kept.data() - text.data()));
}

// Calls field(text) with each of the line's fields, trimmed, first to last, as long as it returns
// true. Every ',' separates; a final ',' adds no field only when nothing follows it; an empty line
// has no field.
template <class Ch, class Field>
void ForEachField(std::basic_string_view<Ch> line, Field&& field) {
    if (line.empty()) return;
    for (std::size_t start = 0;;) {
        const std::size_t comma = line.find(Ch(','), start);
        if (comma == std::basic_string_view<Ch>::npos) {
            if (start < line.size()) field(Trimmed(line.substr(start)));
            return;
        }
        if (!field(Trimmed(line.substr(start, comma - start)))) return;
        start = comma + 1;
    }
}

// Replaces `fields` with the line's fields, trimmed, as views into the line; with `maxFields`
// only the first ones, so that a reader that needs no field beyond a column does not pay for the
// rest of a long row.
template <class Ch>
void SplitComma(std::type_identity_t<std::basic_string_view<Ch>> line, std::vector<std::basic_string_view<Ch>>& fields,
                std::size_t maxFields = std::numeric_limits<std::size_t>::max()) {
    fields.clear();
    if (maxFields == 0) return;
    ForEachField(line, [&](std::basic_string_view<Ch> field) {
        fields.push_back(field);
        return fields.size() < maxFields;
    });
}

// The number of fields to keep in SplitComma so that field `column` is there whenever the line
// has it.
inline std::size_t FieldsThrough(std::size_t column) {
    return column < std::numeric_limits<std::size_t>::max() ? column + 1 : column;
}

// Splits at the first separator into a trimmed key and value; leaves both unchanged when the
// line holds no separator.
void SplitKeyValue(wchar_t separator, const std::wstring& line, std::wstring& key, std::wstring& value);
