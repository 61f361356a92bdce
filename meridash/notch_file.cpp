/*
 * Reads the notch settings line by line and stores the file paths they name. A header line sets
 * the section in the data record, and each later key is looked up in that section to find the path
 * field it fills.
 */
#include "notch_file.h"

#include <string>
#include <string_view>

#include "line_reader.h"
#include "path_join.h"
#include "plugin_folder.h"
#include "text_line.h"
#include "wide_path.h"

namespace {

constexpr std::int32_t PowerSection = 1;
constexpr std::int32_t BrakeSection = 2;

wchar_t UpperAscii(wchar_t c) { return (c >= L'a' && c <= L'z') ? wchar_t(c - L'a' + L'A') : c; }

// Headers and keys are ASCII, so only a-z fold; every other character must match exactly.
bool EqualsInAnyCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    }
    return true;
}

// The field that `key` sets in `section`, or null when the key belongs to no field there.
std::filesystem::path* FieldOfKey(NotchData& data, std::int32_t section, std::wstring_view key) {
    // The section decides first, because Params and NoLoadCurrent exist in both and fill different
    // fields. Section 0 matches neither branch, so keys before the first header of a first parse
    // set nothing.
    if (section == PowerSection) {
        if (EqualsInAnyCase(key, L"Params")) return &data.powerParamsPath;
        if (EqualsInAnyCase(key, L"NoLoadCurrent")) return &data.powerNoLoadCurrentPath;
    } else if (section == BrakeSection) {
        if (EqualsInAnyCase(key, L"Params")) return &data.brakeParamsPath;
        if (EqualsInAnyCase(key, L"MaxCurrent")) return &data.brakeMaxCurrentPath;
        if (EqualsInAnyCase(key, L"NoLoadCurrent")) return &data.brakeNoLoadCurrentPath;
    }
    return nullptr;
}

}  // namespace

void ParseNotchFile(NotchData& data, const std::filesystem::path& notchFile) {
    const std::filesystem::path notchFolder = PathFromWide(FolderOfFile(WideFromPath(notchFile)));
    LineReader<wchar_t> reader(notchFile, Comments::Strip);
    std::wstring line;
    while (reader.Next(line)) {
        // Trimming comes before the empty test and the header comparison, which needs the whole
        // line to match.
        TrimSpaces(line);
        if (line.empty()) continue;
        if (EqualsInAnyCase(line, L"[Power]")) {
            data.section = PowerSection;
        } else if (EqualsInAnyCase(line, L"[Brake]")) {
            data.section = BrakeSection;
        } else {
            // An unknown header also lands here and leaves the section as it was, so the keys
            // after it still count for the previous section. When a key repeats, the last line
            // wins.
            std::wstring key, value;
            SplitKeyValue(L'=', line, key, value);
            if (std::filesystem::path* field = FieldOfKey(data, data.section, key)) *field = JoinPath(notchFolder, PathFromWide(value));
        }
    }
}
