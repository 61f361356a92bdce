// The real Stopgauge.dll driven through measured stops: the error file byte for byte after each
// Dispose, accumulation over load cycles, and the old file surviving every failed rewrite.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host_exception.h"
#include "plugin_folder.h"
#include "plugin_library.h"

namespace {

// "ATS-KV用ブレーキパターン誤差ファイル" in Shift_JIS, then CR LF.
const std::string Header =
    "ATS-KV\x97\x70\x83\x75\x83\x8C\x81\x5B\x83\x4C\x83\x70\x83\x5E\x81\x5B\x83\x93\x8C\xEB\x8D\xB7"
    "\x83\x74\x83\x40\x83\x43\x83\x8B\r\n";

// Shift_JIS header, CR LF: the form an author's editor saves.
const char* const Pattern = "\x91\xAC\x93\x78,\x92\xE2\x8E\x7E\x8B\x97\x97\xA3\r\n0,0\r\n40,80\r\n80,300\r\n";

// One load of the DLL from the folder: fresh process-wide state each time.
struct LoadedStopgauge {
    PluginLibrary dll;
    std::vector<std::int32_t> panel = std::vector<std::int32_t>(256, 0);
    std::vector<std::int32_t> sound = std::vector<std::int32_t>(256, 0);

    explicit LoadedStopgauge(const TempPluginFolder& folder) {
        const std::filesystem::path file = folder.path / L"Stopgauge.dll";
        if (!std::filesystem::exists(file)) folder.CopyBuilt(L"Stopgauge.dll");
        EXPECT_TRUE(LoadPluginLibrary(file, dll));
    }
    ~LoadedStopgauge() { FreePluginLibrary(dll); }

    Handles Frame(float speed, double location) {
        VehicleState state{};
        state.speed = speed;
        state.location = location;
        return dll.Elapse(state, panel.data(), sound.data());
    }

    void Start() {
        dll.Load();
        dll.SetVehicleSpec(VehicleSpec{8, {}});
        dll.Initialize(0);
        dll.SetPower(0);
        dll.SetBrake(0);
        dll.SetReverser(1);
    }

    // Key B1 at (speed, from), braking frames, the stop at `to`; checks the brake of each frame.
    void MeasuredStop(float speed, double from, double to) {
        EXPECT_EQ(Frame(speed, from).brake, 0);
        dll.KeyDown(3);
        dll.KeyUp(3);
        const Handles braking = Frame(speed / 2, (from + to) / 2);
        EXPECT_EQ(braking.brake, 8);
        EXPECT_EQ(braking.reverser, 1);
        EXPECT_EQ(Frame(0, to).brake, 8);  // the stop frame still forces the notch
        EXPECT_EQ(Frame(0, to).brake, 0);
    }
};

std::vector<std::wstring> FolderEntries(const TempPluginFolder& folder) {
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) names.push_back(entry.path().filename().wstring());
    std::sort(names.begin(), names.end());
    return names;
}

HANDLE OpenElsewhere(const std::filesystem::path& file, DWORD share) {
    return CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(StopgaugeDll, ErrorsAccumulateOverLoadCycles) {
    TempPluginFolder folder;
    folder.Write(L"AtsKvPattern.csv", Pattern);
    {
        LoadedStopgauge plugin(folder);  // no stop: no file
        plugin.Start();
        plugin.Frame(50, 0);
        plugin.dll.Dispose();
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path / L"AtsKvErrPattern.csv"));

    struct Cycle {
        float speed;
        double from, to;
        std::string file;
    };
    const Cycle cycles[] = {
        {80, 1000, 1310, Header + "80,10\r\n"},
        {40, 0, 79.75, Header + "40,-0.25\r\n80,10\r\n"},
        {80, 2000, 2290, Header + "40,-0.25\r\n80,10\r\n80,-10\r\n"},  // a speed that has a point
    };
    for (const Cycle& c : cycles) {
        LoadedStopgauge plugin(folder);
        plugin.Start();
        plugin.MeasuredStop(c.speed, c.from, c.to);
        plugin.dll.Dispose();
        EXPECT_EQ(folder.Read(L"AtsKvErrPattern.csv"), c.file) << c.speed;
    }
    // Nothing is left beside the files: no temporary file.
    EXPECT_EQ(FolderEntries(folder),
              (std::vector<std::wstring>{L"AtsKvErrPattern.csv", L"AtsKvPattern.csv", L"Stopgauge.dll"}));
}

TEST(StopgaugeDll, TheExampleTrainsPatternGivesTheStoppingDistances) {
    TempPluginFolder folder;
    folder.CopyBuilt(L"AtsKvPattern.csv");
    {
        LoadedStopgauge plugin(folder);
        plugin.Start();
        plugin.MeasuredStop(80, 0, 298.4);  // exactly the pattern's distance
        plugin.MeasuredStop(45, 1000, 1100);  // between the points for 40 and 50
        plugin.dll.Dispose();
    }
    EXPECT_EQ(folder.Read(L"AtsKvErrPattern.csv"), Header + "45,-6.3499999999999943\r\n80,0\r\n");
}

TEST(StopgaugeDll, TheFileIsNormalisedAndFloatsSurviveTheRoundTrip) {
    TempPluginFolder folder;
    folder.Write(L"AtsKvPattern.csv", Pattern);
    folder.Write(L"AtsKvErrPattern.csv", "old header\n60,1 ; note\n\n12.3,0.1\nabc,4\n");
    for (int cycle = 0; cycle < 2; ++cycle) {
        LoadedStopgauge plugin(folder);
        plugin.Start();
        plugin.dll.Dispose();
        EXPECT_EQ(folder.Read(L"AtsKvErrPattern.csv"), Header + "12.3000002,0.10000000000000001\r\n60,1\r\n");
    }
}

TEST(StopgaugeDll, ReaderErrorReachesTheHostAndTheFileStaysUntouched) {
    const std::string old = "h\n40,1\n80,2\n";
    struct Case {
        const char* pattern;
        std::string errors;
    };
    const Case cases[] = {
        {"h\n40\n", old},                 // the error file is never read
        {Pattern, "h\n40,1\n ; x\n80,2\n"},  // the error file breaks after one point
    };
    for (const Case& c : cases) {
        TempPluginFolder folder;
        folder.Write(L"AtsKvPattern.csv", c.pattern);
        folder.Write(L"AtsKvErrPattern.csv", c.errors);
        LoadedStopgauge plugin(folder);
        const HostException e = CatchHostException([&] { plugin.dll.Load(); });
        EXPECT_TRUE(e.raised);
        EXPECT_EQ(e.type, "out_of_range");
        EXPECT_EQ(e.text, "invalid vector subscript");
        plugin.dll.SetVehicleSpec(VehicleSpec{8, {}});
        plugin.dll.SetReverser(1);
        plugin.MeasuredStop(60, 0, 100);
        plugin.dll.Dispose();
        EXPECT_EQ(folder.Read(L"AtsKvErrPattern.csv"), c.errors);
    }
}

// A folder in the error file's place, there at Load already or made between Load and Dispose.
TEST(StopgaugeDll, AnErrorFilePathThatIsAFolderIsLeftAlone) {
    for (const bool beforeLoad : {true, false}) {
        TempPluginFolder folder;
        const std::filesystem::path errorFile = folder.path / L"AtsKvErrPattern.csv";
        if (beforeLoad) std::filesystem::create_directory(errorFile);
        LoadedStopgauge plugin(folder);
        plugin.Start();
        plugin.MeasuredStop(40, 0, 90);
        if (!beforeLoad) std::filesystem::create_directory(errorFile);
        const HostException e = CatchHostException([&] { plugin.dll.Dispose(); });
        EXPECT_FALSE(e.raised);
        EXPECT_TRUE(std::filesystem::is_empty(errorFile)) << beforeLoad;
        EXPECT_EQ(FolderEntries(folder), (std::vector<std::wstring>{L"AtsKvErrPattern.csv", L"Stopgauge.dll"}))
            << beforeLoad;
    }
}

// An editor that keeps the error file open and lets others read, write and delete it.
TEST(StopgaugeDll, AFileHeldOpenWithFullSharingIsReplaced) {
    TempPluginFolder folder;
    folder.Write(L"AtsKvPattern.csv", Pattern);
    const std::filesystem::path file = folder.Write(L"AtsKvErrPattern.csv", "h\n40,1\n");
    const HANDLE other = OpenElsewhere(file, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    {
        LoadedStopgauge plugin(folder);
        plugin.Start();
        plugin.MeasuredStop(80, 1000, 1310);
        plugin.dll.Dispose();
    }
    EXPECT_EQ(folder.Read(L"AtsKvErrPattern.csv"), Header + "40,1\r\n80,10\r\n");
    char held[16] = {};
    DWORD got = 0;
    ReadFile(other, held, sizeof held - 1, &got, nullptr);
    EXPECT_STREQ(held, "h\n40,1\n");  // the other program still sees the file it opened
    CloseHandle(other);
    EXPECT_EQ(FolderEntries(folder),
              (std::vector<std::wstring>{L"AtsKvErrPattern.csv", L"AtsKvPattern.csv", L"Stopgauge.dll"}));
}

// Without delete sharing the file cannot be replaced: it stays whole and the points stay in
// memory, so a later Dispose of the same load writes them.
TEST(StopgaugeDll, AFileHeldOpenWithoutDeleteSharingStaysAsItWas) {
    for (const DWORD share : {DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE), DWORD(FILE_SHARE_READ)}) {
        TempPluginFolder folder;
        folder.Write(L"AtsKvPattern.csv", Pattern);
        const std::filesystem::path file = folder.Write(L"AtsKvErrPattern.csv", "h\n40,1\n");
        const HANDLE other = OpenElsewhere(file, share);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
        LoadedStopgauge plugin(folder);
        plugin.Start();
        plugin.MeasuredStop(80, 1000, 1310);
        const HostException e = CatchHostException([&] { plugin.dll.Dispose(); });
        EXPECT_FALSE(e.raised);
        CloseHandle(other);
        EXPECT_EQ(folder.Read(L"AtsKvErrPattern.csv"), "h\n40,1\n") << share;
        EXPECT_EQ(FolderEntries(folder),
                  (std::vector<std::wstring>{L"AtsKvErrPattern.csv", L"AtsKvPattern.csv", L"Stopgauge.dll"}));
        plugin.dll.Dispose();
        EXPECT_EQ(folder.Read(L"AtsKvErrPattern.csv"), Header + "40,1\r\n80,10\r\n") << share;
    }
}

// Locked while Load reads it, the file's points never reached the table: a rewrite would drop them.
TEST(StopgaugeDll, AFileThatLoadCouldNotOpenIsNotRewritten) {
    TempPluginFolder folder;
    folder.Write(L"AtsKvPattern.csv", Pattern);
    const std::filesystem::path file = folder.Write(L"AtsKvErrPattern.csv", "h\n40,1\n");
    const HANDLE other = OpenElsewhere(file, 0);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    LoadedStopgauge plugin(folder);
    plugin.Start();
    CloseHandle(other);
    plugin.MeasuredStop(80, 1000, 1310);
    plugin.dll.Dispose();
    EXPECT_EQ(folder.Read(L"AtsKvErrPattern.csv"), "h\n40,1\n");
}

}  // namespace
