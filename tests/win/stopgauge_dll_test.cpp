// The real Stopgauge.dll driven through measured stops: the error file byte for byte after each
// Dispose, accumulation over load cycles, the old file surviving every failed rewrite, and a
// file held open by another program still receiving the session's points.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host_exception.h"
#include "import_hook.h"
#include "plugin_library.h"
#include "temp_plugin_folder.h"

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

// Another process that holds a file open for reading and writing, sharing `share`, until
// Release or destruction: the editor in which a user keeps the error file open.
class HeldFile {
public:
    HeldFile(const std::filesystem::path& file, DWORD share) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE childInput = nullptr, childOutput = nullptr, output = nullptr;
        if (!CreatePipe(&childInput, &input_, &inherit, 0)) return;
        if (!CreatePipe(&output, &childOutput, &inherit, 0)) return;
        SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(output, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childInput;
        startup.hStdOutput = childOutput;
        startup.hStdError = childOutput;
        std::wstring command = L"\"" + BuiltFile(L"file_holder.exe").wstring() + L"\" \"" + file.wstring() + L"\" " +
                               std::to_wstring(share);
        PROCESS_INFORMATION process{};
        if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
            process_ = process.hProcess;
            CloseHandle(process.hThread);
        }
        CloseHandle(childInput);
        CloseHandle(childOutput);
        char c = 0;
        DWORD got = 0;
        while (ReadFile(output, &c, 1, &got, nullptr) && got == 1 && c != '\n') {
            if (c != '\r') reply_ += c;  // its standard output is in text mode
        }
        CloseHandle(output);
    }
    ~HeldFile() { Release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // "held" once the other process has the file open, else what it said.
    const std::string& Reply() const { return reply_; }

    void Release() {
        if (input_ != nullptr) CloseHandle(input_);
        input_ = nullptr;
        if (process_ != nullptr) {
            WaitForSingleObject(process_, 10000);
            CloseHandle(process_);
        }
        process_ = nullptr;
    }

private:
    HANDLE input_ = nullptr;
    HANDLE process_ = nullptr;
    std::string reply_;
};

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

// The error file held open by another program, with attributes of its own, or with files of the
// user's beside it whose names a rewrite might pick: what Dispose leaves on disk, byte for byte,
// while the file is held and, from a second Dispose of the same load, once it is no longer held.
TEST(StopgaugeDll, TheErrorFileIsWrittenWheneverItsSharingAndAttributesAllowIt) {
    const std::string saved = Header + "40,1\r\n80,10\r\n";
    const std::string shortOld = "h\n40,1\n";
    const std::string longOld = "a header far longer than ours\n40,1 ; the morning's first stop, noted by hand\nabc,4\n";
    constexpr DWORD NotHeld = ~DWORD(0);
    constexpr DWORD ReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
    struct Case {
        const char* what;
        std::optional<std::string> old;  // none: there is no error file yet
        DWORD share;                     // how the other program shares it
        DWORD attributes;                // given to the old file
        std::string whileHeld, afterwards;
    };
    const Case cases[] = {
        {"held sharing read and write, the file grows", shortOld, ReadWrite, 0, saved, saved},
        {"held sharing read and write, unusable rows make it shrink", longOld, ReadWrite, 0, saved, saved},
        {"held sharing read, write and delete", longOld, ReadWrite | FILE_SHARE_DELETE, 0, saved, saved},
        {"held sharing read only", shortOld, FILE_SHARE_READ, 0, shortOld, saved},
        {"hidden", shortOld, NotHeld, FILE_ATTRIBUTE_HIDDEN, saved, saved},
        {"hidden and held sharing read and write", longOld, ReadWrite, FILE_ATTRIBUTE_HIDDEN, saved, saved},
        {"read-only", shortOld, NotHeld, FILE_ATTRIBUTE_READONLY, shortOld, shortOld},
        {"not there yet", std::nullopt, NotHeld, 0, Header + "80,10\r\n", Header + "80,10\r\n"},
    };
    const std::string userBak = "the user's backup\n", userTmp = "the user's notes\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempPluginFolder folder;
        folder.Write(L"AtsKvPattern.csv", Pattern);
        folder.Write(L"AtsKvErrPattern.csv.bak", userBak);
        folder.Write(L"AtsKvErrPattern.csv.tmp", userTmp);
        const std::filesystem::path file = folder.path / L"AtsKvErrPattern.csv";
        if (c.old) folder.Write(L"AtsKvErrPattern.csv", *c.old);
        if (c.attributes != 0) {
            ASSERT_TRUE(SetFileAttributesW(file.c_str(), c.attributes));
        }
        {
            LoadedStopgauge plugin(folder);
            plugin.Start();
            plugin.MeasuredStop(80, 1000, 1310);
            {
                std::optional<HeldFile> held;
                if (c.share != NotHeld) {
                    held.emplace(file, c.share);
                    ASSERT_EQ(held->Reply(), "held");
                }
                EXPECT_FALSE(CatchHostException([&] { plugin.dll.Dispose(); }).raised);
                EXPECT_EQ(folder.Read(L"AtsKvErrPattern.csv"), c.whileHeld);
            }
            plugin.dll.Dispose();
            EXPECT_EQ(folder.Read(L"AtsKvErrPattern.csv"), c.afterwards);
        }
        const DWORD attributes = GetFileAttributesW(file.c_str());
        constexpr DWORD Watched = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY;
        EXPECT_EQ(attributes & Watched, c.attributes & Watched);
        EXPECT_EQ(folder.Read(L"AtsKvErrPattern.csv.bak"), userBak);
        EXPECT_EQ(folder.Read(L"AtsKvErrPattern.csv.tmp"), userTmp);
        EXPECT_EQ(FolderEntries(folder),
                  (std::vector<std::wstring>{L"AtsKvErrPattern.csv", L"AtsKvErrPattern.csv.bak",
                                             L"AtsKvErrPattern.csv.tmp", L"AtsKvPattern.csv", L"Stopgauge.dll"}));
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);  // so the folder can be removed
    }
}

// Windows' ReplaceFileW without a backup name, when it cannot rename the new file: the old file is
// already gone from its name and the new one keeps its own (Wine never gets this far).
BOOL WINAPI ReplaceLeavingNoFile(LPCWSTR replaced, LPCWSTR, LPCWSTR, DWORD, LPVOID, LPVOID) {
    DeleteFileW(replaced);
    SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
    return FALSE;
}

BOOL WINAPI MoveRefused(LPCWSTR, LPCWSTR, DWORD) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
}

// A replacement that removed the old file without renaming the new one: the new content, which
// holds every old point too, takes the name; if it cannot, it is the one copy and stays on disk.
TEST(StopgaugeDll, AReplacementThatRemovedTheOldFileLosesNoPoint) {
    const std::string saved = Header + "40,1\r\n80,10\r\n";
    for (const bool moveRefused : {false, true}) {
        SCOPED_TRACE(moveRefused ? "the new file cannot be moved either" : "the new file can be moved");
        TempPluginFolder folder;
        folder.Write(L"AtsKvPattern.csv", Pattern);
        folder.Write(L"AtsKvErrPattern.csv", "h\n40,1\n");
        {
            LoadedStopgauge plugin(folder);
            plugin.Start();
            plugin.MeasuredStop(80, 1000, 1310);
            const ImportHook replace(plugin.dll.module, "kernel32.dll", "ReplaceFileW",
                                     reinterpret_cast<void*>(ReplaceLeavingNoFile));
            std::optional<ImportHook> move;
            if (moveRefused) move.emplace(plugin.dll.module, "kernel32.dll", "MoveFileExW", reinterpret_cast<void*>(MoveRefused));
            ASSERT_TRUE(replace && (!move || *move));
            plugin.dll.Dispose();
        }
        std::vector<std::wstring> entries = FolderEntries(folder);
        if (moveRefused) {
            ASSERT_EQ(entries.size(), 3u);
            EXPECT_EQ(entries[0].rfind(L"AtsKvErrPattern.csv.stopgauge-", 0), 0u);
            EXPECT_EQ(folder.Read(entries[0]), saved);
        } else {
            EXPECT_EQ(entries, (std::vector<std::wstring>{L"AtsKvErrPattern.csv", L"AtsKvPattern.csv", L"Stopgauge.dll"}));
            EXPECT_EQ(folder.Read(L"AtsKvErrPattern.csv"), saved);
        }
    }
}

// Locked while Load reads it, the file's points never reached the table: a rewrite would drop them.
TEST(StopgaugeDll, AFileThatLoadCouldNotOpenIsNotRewritten) {
    TempPluginFolder folder;
    folder.Write(L"AtsKvPattern.csv", Pattern);
    const std::filesystem::path file = folder.Write(L"AtsKvErrPattern.csv", "h\n40,1\n");
    HeldFile held(file, 0);
    ASSERT_EQ(held.Reply(), "held");
    LoadedStopgauge plugin(folder);
    plugin.Start();
    held.Release();
    plugin.MeasuredStop(80, 1000, 1310);
    plugin.dll.Dispose();
    EXPECT_EQ(folder.Read(L"AtsKvErrPattern.csv"), "h\n40,1\n");
}

}  // namespace
