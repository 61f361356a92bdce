#include "params_file.h"

#include <string>
#include <string_view>

#include "line_reader.h"
#include "number_parse.h"
#include "std_errors.h"
#include "text_line.h"

namespace {

// The first line that, without its comment and trimmed, begins with `key` (letter case
// included). Reading stops there, so nothing after it is read. False when the file cannot be
// opened or has no such line.
bool FindKeyLine(const std::filesystem::path& paramsFile, std::wstring_view key, std::wstring& line) {
    LineReader<wchar_t> reader(paramsFile, Comments::Strip);
    while (reader.Next(line)) {
        TrimSpaces(line);
        if (line.starts_with(key)) return true;
    }
    return false;
}

// The number of fields minus one; without a line 0 - 1, the largest value.
std::uint64_t NotchCount(const std::filesystem::path& paramsFile) {
    std::wstring line;
    std::uint64_t fields = 0;
    if (FindKeyLine(paramsFile, L"RequiredNotch_Up", line)) {
        ForEachField(std::wstring_view(line), [&](std::wstring_view) {
            ++fields;
            return true;
        });
    }
    return fields - 1;
}

}  // namespace

void ReadRequiredNotchUp(const std::filesystem::path& paramsFile, std::uint64_t& notchCount,
                         std::vector<FloatCurve>& curves) {
    notchCount = NotchCount(paramsFile);
    CheckedResize(curves, notchCount);
}

void ReadRequiredNotchUp(const std::filesystem::path& paramsFile, std::uint64_t& notchCount) {
    notchCount = NotchCount(paramsFile);
}

float ReadJerkRegulationDown(const std::filesystem::path& paramsFile) {
    std::wstring line;
    if (!FindKeyLine(paramsFile, L"JerkRegulation_Down", line)) ThrowInvalidSubscript();  // no last field
    std::wstring_view last;
    ForEachField(std::wstring_view(line), [&](std::wstring_view field) {
        last = field;
        return true;
    });
    return StringToFloat(last);
}
