// The real Stopgauge.dll driven through measured stops: the error file byte for byte after each
// Dispose, accumulation over load cycles, the old file surviving every failed rewrite, and a
// file held open by another program still receiving the session's points. How the file takes
// its new content on disk: error_file_replacement_test.cpp.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host_exception.h"
#include "import_hook.h"
#include "loaded_stopgauge.h"

namespace {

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
    folder.Write(L"AtsKvPattern.csv", PatternFile);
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
        {80, 1000, 1310, ErrorFileHeaderLine + "80,10\r\n"},
        {40, 0, 79.75, ErrorFileHeaderLine + "40,-0.25\r\n80,10\r\n"},
        {80, 2000, 2290, ErrorFileHeaderLine + "40,-0.25\r\n80,10\r\n80,-10\r\n"},  // a speed that has a point
    };
    for (const Cycle& c : cycles) {
        LoadedStopgauge plugin(folder);
        plugin.Start();
        plugin.MeasuredStop(c.speed, c.from, c.to);
        plugin.dll.Dispose();
        EXPECT_EQ(folder.Read(L"AtsKvErrPattern.csv"), c.file) << c.speed;
    }
    // Nothing is left beside the files: no temporary file.
    EXPECT_EQ(FolderEntries(folder.path),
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
    EXPECT_EQ(folder.Read(L"AtsKvErrPattern.csv"), ErrorFileHeaderLine + "45,-6.3499999999999943\r\n80,0\r\n");
}

TEST(StopgaugeDll, TheFileIsNormalisedAndFloatsSurviveTheRoundTrip) {
    TempPluginFolder folder;
    folder.Write(L"AtsKvPattern.csv", PatternFile);
    folder.Write(L"AtsKvErrPattern.csv", "old header\n60,1 ; note\n\n12.3,0.1\nabc,4\n");
    for (int cycle = 0; cycle < 2; ++cycle) {
        LoadedStopgauge plugin(folder);
        plugin.Start();
        plugin.dll.Dispose();
        EXPECT_EQ(folder.Read(L"AtsKvErrPattern.csv"), ErrorFileHeaderLine + "12.3000002,0.10000000000000001\r\n60,1\r\n");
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
        {PatternFile, "h\n40,1\n ; x\n80,2\n"},  // the error file breaks after one point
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
        EXPECT_EQ(FolderEntries(folder.path), (std::vector<std::wstring>{L"AtsKvErrPattern.csv", L"Stopgauge.dll"}))
            << beforeLoad;
    }
}

// The error file held open by another program, with attributes of its own, or with files of the
// user's beside it whose names a rewrite might pick: what Dispose leaves on disk, byte for byte,
// while the file is held and, from a second Dispose of the same load, once it is no longer held.
TEST(StopgaugeDll, TheErrorFileIsWrittenWheneverItsSharingAndAttributesAllowIt) {
    const std::string saved = ErrorFileHeaderLine + "40,1\r\n80,10\r\n";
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
        {"not there yet", std::nullopt, NotHeld, 0, ErrorFileHeaderLine + "80,10\r\n", ErrorFileHeaderLine + "80,10\r\n"},
    };
    const std::string userBak = "the user's backup\n", userTmp = "the user's notes\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempPluginFolder folder;
        folder.Write(L"AtsKvPattern.csv", PatternFile);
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
        EXPECT_EQ(FolderEntries(folder.path),
                  (std::vector<std::wstring>{L"AtsKvErrPattern.csv", L"AtsKvErrPattern.csv.bak",
                                             L"AtsKvErrPattern.csv.tmp", L"AtsKvPattern.csv", L"Stopgauge.dll"}));
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);  // so the folder can be removed
    }
}

DWORD moveRefusal = ERROR_SUCCESS;

BOOL WINAPI MoveRefused(LPCWSTR, LPCWSTR, DWORD) {
    SetLastError(moveRefusal);
    return FALSE;
}

// A rename that fails: refused for sharing (a program opened the file after the test for it),
// the file is written in place; refused otherwise, it stays as it was. Either way the temporary
// file is gone.
TEST(StopgaugeDll, ARefusedRenameLeavesTheErrorFileWholeAndNothingBesideIt) {
    const std::string old = "h\n40,1\n";
    const std::pair<DWORD, std::string> cases[] = {
        {ERROR_SHARING_VIOLATION, ErrorFileHeaderLine + "40,1\r\n80,10\r\n"},
        {ERROR_ACCESS_DENIED, ErrorFileHeaderLine + "40,1\r\n80,10\r\n"},
        {ERROR_DISK_FULL, old},
    };
    for (const auto& [refusal, file] : cases) {
        SCOPED_TRACE(refusal);
        TempPluginFolder folder;
        folder.Write(L"AtsKvPattern.csv", PatternFile);
        folder.Write(L"AtsKvErrPattern.csv", old);
        {
            LoadedStopgauge plugin(folder);
            plugin.Start();
            plugin.MeasuredStop(80, 1000, 1310);
            moveRefusal = refusal;
            const ImportHook move(plugin.dll.module, "kernel32.dll", "MoveFileExW", reinterpret_cast<void*>(MoveRefused));
            ASSERT_TRUE(move);
            EXPECT_FALSE(CatchHostException([&] { plugin.dll.Dispose(); }).raised);
        }
        EXPECT_EQ(folder.Read(L"AtsKvErrPattern.csv"), file);
        EXPECT_EQ(FolderEntries(folder.path),
                  (std::vector<std::wstring>{L"AtsKvErrPattern.csv", L"AtsKvPattern.csv", L"Stopgauge.dll"}));
    }
}

// A disk too full for the temporary file: the temporary file's writes fail. What was written of
// it must be gone before the file is written in place, where its space may be needed. When the
// writes in place fail too, the file keeps its content and its size.
enum class FailingWrites { TemporaryFiles, Every };
FailingWrites failingWrites = FailingWrites::TemporaryFiles;
std::vector<HANDLE> temporaryFiles;
bool temporaryLeftAtInPlaceWrite = false;

HANDLE WINAPI CreateNotingTemporary(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                    DWORD disposition, DWORD flags, HANDLE templateFile) {
    const HANDLE file = CreateFileW(name, access, share, security, disposition, flags, templateFile);
    const std::filesystem::path path(name);
    std::erase(temporaryFiles, file);  // a handle value of a closed file may come again
    if (path.filename().wstring().find(L".stopgauge-") != std::wstring::npos) {
        temporaryFiles.push_back(file);
    } else if (path.filename() == L"AtsKvErrPattern.csv" && (access & GENERIC_WRITE) && disposition == OPEN_EXISTING) {
        for (const std::wstring& entry : FolderEntries(path.parent_path()))
            temporaryLeftAtInPlaceWrite |= entry.find(L".stopgauge-") != std::wstring::npos;
    }
    return file;
}

BOOL WINAPI WriteFailingOnTemporary(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
    const bool temporary = std::find(temporaryFiles.begin(), temporaryFiles.end(), file) != temporaryFiles.end();
    if (!temporary && failingWrites == FailingWrites::TemporaryFiles) return WriteFile(file, data, size, written, overlapped);
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

TEST(StopgaugeDll, ADiskTooFullForTheTemporaryFileGetsTheStopInPlaceOrKeepsTheFileWhole) {
    const std::string old = "h\n40,1\n";
    const std::pair<FailingWrites, std::string> cases[] = {
        {FailingWrites::TemporaryFiles, ErrorFileHeaderLine + "40,1\r\n80,10\r\n"},
        {FailingWrites::Every, old},
    };
    for (const auto& [failing, file] : cases) {
        SCOPED_TRACE(static_cast<int>(failing));
        TempPluginFolder folder;
        folder.Write(L"AtsKvPattern.csv", PatternFile);
        folder.Write(L"AtsKvErrPattern.csv", old);
        temporaryFiles.clear();
        temporaryLeftAtInPlaceWrite = false;
        failingWrites = failing;
        {
            LoadedStopgauge plugin(folder);
            plugin.Start();
            plugin.MeasuredStop(80, 1000, 1310);
            const ImportHook create(plugin.dll.module, "kernel32.dll", "CreateFileW",
                                    reinterpret_cast<void*>(CreateNotingTemporary));
            const ImportHook write(plugin.dll.module, "kernel32.dll", "WriteFile",
                                   reinterpret_cast<void*>(WriteFailingOnTemporary));
            ASSERT_TRUE(create && write);
            EXPECT_FALSE(CatchHostException([&] { plugin.dll.Dispose(); }).raised);
        }
        EXPECT_FALSE(temporaryLeftAtInPlaceWrite);
        EXPECT_EQ(folder.Read(L"AtsKvErrPattern.csv"), file);
        EXPECT_EQ(FolderEntries(folder.path),
                  (std::vector<std::wstring>{L"AtsKvErrPattern.csv", L"AtsKvPattern.csv", L"Stopgauge.dll"}));
    }
}

// Locked while Load reads it, the file's points never reached the table: a rewrite would drop them.
TEST(StopgaugeDll, AFileThatLoadCouldNotOpenIsNotRewritten) {
    TempPluginFolder folder;
    folder.Write(L"AtsKvPattern.csv", PatternFile);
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
