/*
 * Holds the wide white-space test and the key and value split, which trims both halves with the
 * shared template.
 */
#include "text_line.h"

bool IsWideSpace(wchar_t c) {
    const auto u = static_cast<unsigned long>(c);
    if (u == 0x20 || (u >= 0x09 && u <= 0x0D)) return true;
    // Settles the remaining ASCII characters before the longer list.
    if (u < 0x85) return false;
    return u == 0x85 || u == 0xA0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) || u == 0x2028 ||
           u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000;
}

void SplitKeyValue(wchar_t separator, const std::wstring& line, std::wstring& key, std::wstring& value) {
    const std::size_t at = line.find(separator);
    if (at == std::wstring::npos) return;
    // Later separators stay in the value: "a = b=c" split at '=' gives "a" and "b=c".
    key.assign(line, 0, at);
    value.assign(line, at + 1);
    TrimSpaces(key);
    TrimSpaces(value);
}
