/*
 * Writes a Notch.txt for each case, parses it and compares the five paths and the section number
 * that the record then holds. The section is 0 before a known header, 1 after [Power] and 2 after
 * [Brake], and it decides which path a key sets. Paths and section stay in the record between
 * parses, so a second parse goes on from the first. Paths are compared as text relative to the
 * Notch folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_folder.h"
#include "notch_file.h"
#include "wide_path.h"

namespace {

// The five paths and the section after a parse; paths relative to the Notch folder, "" for
// none, "." for the folder itself.
struct Parsed {
    std::wstring powerParams, powerNoLoad, brakeParams, brakeMax, brakeNoLoad;
    std::int32_t section;
    bool operator==(const Parsed&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it to show both sides when a
// comparison fails.
void PrintTo(const Parsed& p, std::ostream* out) {
    *out << ::testing::PrintToString(std::vector<std::wstring>{p.powerParams, p.powerNoLoad, p.brakeParams,
                                                               p.brakeMax, p.brakeNoLoad})
         << " section " << p.section;
}

std::wstring Relative(const std::filesystem::path& path, const std::filesystem::path& folder) {
    if (path.empty()) return L"";
    // Joining an empty name adds the closing separator. Without it a folder that merely begins
    // with the same name would pass as this one, and the rest would start with a separator.
    const std::wstring prefix = WideFromPath(folder / "");
    const std::wstring text = WideFromPath(path);
    // A key with an empty value gives the folder joined to nothing, which is exactly the prefix; a
    // key that is absent gives an empty path. The two results stay apart as "." and "".
    if (text == prefix) return L".";
    if (text.compare(0, prefix.size(), prefix) != 0) return L"outside: " + text;
    return text.substr(prefix.size());
}

// The record comes from the caller, so that a test can parse twice into the same one.
Parsed Parse(NotchData& data, const FixtureFolder& folder, const char* text) {
    const auto notchFile = folder.Write(std::filesystem::path("Notch") / "Notch.txt", text);
    ParseNotchFile(data, notchFile);
    const auto notchFolder = notchFile.parent_path();
    return {Relative(data.powerParamsPath, notchFolder),  Relative(data.powerNoLoadCurrentPath, notchFolder),
            Relative(data.brakeParamsPath, notchFolder),  Relative(data.brakeMaxCurrentPath, notchFolder),
            Relative(data.brakeNoLoadCurrentPath, notchFolder), data.section};
}

TEST(ParseNotchFile, HeadersKeysAndPassOvers) {
    // A header counts only without spaces inside the brackets, and one that isn't known leaves the
    // section alone: after [Brake] and [Other], Params still sets the brake path. A value starts
    // after the first equals sign and ends before a semicolon or hash sign, with its quotes kept.
    // In the invalid UTF-8 and Ctrl-Z cases reading stops for good, or the last line would have
    // set a path to b.
    const struct {
        const char* file;
        Parsed parsed;
    } cases[] = {
        {"[Power]\nParams=a\nNoLoadCurrent=b\n[Brake]\nParams=c\nMaxCurrent=d\nNoLoadCurrent=e\n",
         {L"a", L"b", L"c", L"d", L"e", 2}},
        {"\xEF\xBB\xBF[Power]\r\nParams = a.txt\r\n", {L"a.txt", L"", L"", L"", L"", 1}},
        {"[power]\nparams=a\nNOLOADCURRENT=b\n[BRAKE]\nPARAMS=c\nmaxcurrent=d\nnoLoadcurrent=e",
         {L"a", L"b", L"c", L"d", L"e", 2}},
        {"  [Power]\t; power side\nParams=a", {L"a", L"", L"", L"", L"", 1}},
        {"[ Power ]\nParams=a", {L"", L"", L"", L"", L"", 0}},
        {"[Brake]\n[ Power ]\nParams=a", {L"", L"", L"a", L"", L"", 2}},
        {"[Power]\nPar ams=a\nParams\nParams a\n=a", {L"", L"", L"", L"", L"", 1}},
        {"Params=a\n[Power]\nParams=b", {L"b", L"", L"", L"", L"", 1}},
        {"[Power]\nMaxCurrent=a\nOther=b", {L"", L"", L"", L"", L"", 1}},
        {"[Brake]\nParams=a\nParams=b", {L"", L"", L"b", L"", L"", 2}},
        {"[Power]\n[Brake]\n[Power]\nParams=a", {L"a", L"", L"", L"", L"", 1}},
        {"[Brake]\n[Other]\nParams=a", {L"", L"", L"a", L"", L"", 2}},
        {"[Other]\nParams=a", {L"", L"", L"", L"", L"", 0}},
        {"[Power]\nParams = a=b.txt", {L"a=b.txt", L"", L"", L"", L"", 1}},
        {"[Power]\nParams = a;b.txt\nNoLoadCurrent = c#d", {L"a", L"c", L"", L"", L"", 1}},
        {"[Power]\nParams = \"a b.txt\"", {L"\"a b.txt\"", L"", L"", L"", L"", 1}},
        {"[Power]\nParams =  ", {L".", L"", L"", L"", L"", 1}},
        {"[Power]\nParams=sub/x.txt", {L"sub/x.txt", L"", L"", L"", L"", 1}},
        {"[Power]\nParams=a\n[Brake\xFF]\nParams=b", {L"a", L"", L"", L"", L"", 1}},  // invalid UTF-8
        {"[Power]\nParams=a\x1A\n[Brake]\nParams=b", {L"a", L"", L"", L"", L"", 1}},  // Ctrl-Z
        {"[Power]\nParams=\xE5\x88\x97\xE8\xBB\x8A.txt", {L"\u5217\u8ECA.txt", L"", L"", L"", L"", 1}},
    };
    for (const auto& c : cases) {
        FixtureFolder folder;
        // A new record for each case, as a section left by the one before would decide where keys
        // ahead of a header go.
        NotchData data;
        EXPECT_EQ(Parse(data, folder, c.file), c.parsed) << c.file;
    }
}

TEST(ParseNotchFile, SecondParseKeepsSectionAndPathsItDoesNotSet) {
    FixtureFolder folder;
    NotchData data;
    Parse(data, folder, "[Power]\nParams=a\nNoLoadCurrent=b\n[Brake]\nMaxCurrent=c\n");
    // Params=d comes before any header and goes to the brake side, where the first parse ended.
    // Then e replaces a, while b and c stay because nothing sets them again.
    EXPECT_EQ(Parse(data, folder, "Params=d\n[Power]\nParams=e\n"), (Parsed{L"e", L"b", L"d", L"c", L"", 1}));

    // A file that can't be found changes neither the paths nor the section.
    ParseNotchFile(data, folder.path / "missing" / "Notch.txt");
    EXPECT_EQ(data.powerParamsPath, folder.path / "Notch" / "e");
    EXPECT_EQ(data.section, 1);
}

TEST(ParseNotchFile, AbsoluteValueReplacesTheFolder) {
    FixtureFolder folder;
    NotchData data;
    // Joining an absolute path to a folder gives the absolute path alone, so the Notch folder must
    // not appear in the result.
    const auto other = (folder.path / "other" / "x.txt").string();
    Parse(data, folder, ("[Power]\nParams=" + other).c_str());
    EXPECT_EQ(data.powerParamsPath.string(), other);
}

#ifdef _WIN32
// Windows joins: both separators, drives and network names.
TEST(ParseNotchFile, WindowsPathJoin) {
    FixtureFolder folder;
    const std::wstring notchFolder = (folder.path / L"Notch" / L"").wstring();
    const std::wstring drive = notchFolder.substr(0, 2);  // the temp folder has a drive letter
    // The expected paths below are built from this drive, so the test can't go on without one.
    ASSERT_EQ(drive[1], L':');
    // Has to differ from the drive of the temp folder: a name such as "Q:x.txt" replaces the
    // folder when the drive is another one, but is appended to it when the drive is the same.
    const std::wstring otherDrive = drive[0] == L'Q' ? L"R:" : L"Q:";
    // A value that starts with a single separator keeps only the drive of the folder. Dots and
    // slashes stay as they were written.
    const struct {
        std::wstring value;
        std::wstring path;
    } cases[] = {
        {L"x.txt", notchFolder + L"x.txt"},
        {L"sub\\x.txt", notchFolder + L"sub\\x.txt"},
        {L"sub/x.txt", notchFolder + L"sub/x.txt"},
        {L"..\\x.txt", notchFolder + L"..\\x.txt"},
        {otherDrive + L"\\Trains\\x.txt", otherDrive + L"\\Trains\\x.txt"},
        {otherDrive + L"/Trains/x.txt", otherDrive + L"/Trains/x.txt"},
        {L"\\\\server\\share\\x.txt", L"\\\\server\\share\\x.txt"},
        {L"\\Trains\\x.txt", drive + L"\\Trains\\x.txt"},
        {L"/Trains/x.txt", drive + L"/Trains/x.txt"},
        {otherDrive + L"x.txt", otherDrive + L"x.txt"},
        {drive + L"x.txt", notchFolder + L"x.txt"},
    };
    for (const auto& c : cases) {
        NotchData data;
        const auto file = folder.Write(L"Notch\\Notch.txt", "[Power]\r\nParams = " +
                                                                std::filesystem::path(c.value).string() + "\r\n");
        ParseNotchFile(data, file);
        // Compared as text, because two paths that differ only in the kind of separator are equal
        // as path objects on Windows.
        EXPECT_EQ(data.powerParamsPath.wstring(), c.path) << std::filesystem::path(c.value).string();
    }
}
#endif

}  // namespace
