#include "params_file.h"

#include <string>
#include <string_view>

#include "number_parse.h"
#include "std_errors.h"
#include "text_file.h"
#include "text_line.h"

namespace {

// The fields of the first line that, without its comment and trimmed, begins with `key`
// (letter case included); none when the file cannot be opened or has no such line.
std::vector<std::wstring> FindKeyLine(const std::filesystem::path& paramsFile, std::wstring_view key) {
    std::vector<std::wstring> fields;
    std::vector<std::wstring> lines;
    ReadUtf8Lines(paramsFile, lines);
    for (std::wstring& line : lines) {
        StripComment(line);
        TrimSpaces(line);
        if (line.size() < key.size() || std::wstring_view(line).substr(0, key.size()) != key) continue;
        SplitComma(line, fields);
        break;
    }
    return fields;
}

std::uint64_t NotchCount(const std::filesystem::path& paramsFile) {
    // Without a line: 0 - 1, the largest value.
    return static_cast<std::uint64_t>(FindKeyLine(paramsFile, L"RequiredNotch_Up").size()) - 1;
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
    const std::vector<std::wstring> fields = FindKeyLine(paramsFile, L"JerkRegulation_Down");
    return StringToFloat(CheckedAt(fields, fields.size() - 1));
}
