// Meridash's audio engine on Wine's real XAudio2 (null audio device): the start-up log's bytes,
// the P-key restart, the release with and without a Dispose, and what many reloads leave behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "host_exception.h"
#include "import_hook.h"
#include "plugin_library.h"
#include "process_use.h"
#include "temp_plugin_folder.h"

namespace {

const std::wstring LogName = L"XAudio2初期化ログ.txt";

// Local time without leading zeros: year, month, day, hour, minute, second, milliseconds.
const std::string Stamp = "[1-9][0-9]{3}年[1-9][0-9]?月[1-9][0-9]?日(0|[1-9][0-9]?)時(0|[1-9][0-9]?)分"
                          "(0|[1-9][0-9]?)秒(0|[1-9][0-9]{0,2})\r\n";
const std::string Opening = Stamp + "XAudio2初期化開始\r\n";
const std::regex SuccessfulLog(Opening + "XAudio2作成成功\r\nマスターボイスの作成成功\r\n" + Stamp +
                               "XAudio2初期化完了\r\n");

void SetPKey(bool down) {
    BYTE keys[256];
    ASSERT_TRUE(GetKeyboardState(keys));
    keys[0x50] = down ? 0x80 : 0;
    ASSERT_TRUE(SetKeyboardState(keys));
    ASSERT_EQ((GetKeyState(0x50) & 0x80) != 0, down);
}

// A fresh Meridash in its own plug-in folder, with the files its Load needs.
struct Meridash {
    TempPluginFolder folder;
    PluginLibrary plugin;
    std::vector<int> panel = std::vector<int>(256, 0);
    std::vector<int> sound = std::vector<int>(256, 0);
    int time = 0;

    Meridash() {
        folder.WriteMinimalNotchFolder();
        EXPECT_TRUE(LoadPluginLibrary(folder.CopyBuilt(L"Meridash.dll"), plugin));
    }
    ~Meridash() { FreePluginLibrary(plugin); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            VehicleState state{};
            state.simulationTime = time += 20;
            plugin.Elapse(state, panel.data(), sound.data());
        }
    }

    std::string Log() const { return folder.Read(LogName); }
};

TEST(MeridashAudio, EachLoadWritesTheSixLinesOfASuccessfulStartAfresh) {
    Meridash m;
    m.folder.Write(LogName, std::string(4096, 'x'));  // an older, longer log
    m.plugin.Load();
    EXPECT_TRUE(std::regex_match(m.Log(), SuccessfulLog)) << m.Log();
    m.Frames(3);
    m.plugin.Dispose();

    m.folder.Write(LogName, std::string(4096, 'y'));
    m.plugin.Load();
    EXPECT_TRUE(std::regex_match(m.Log(), SuccessfulLog)) << m.Log();
    m.Frames(3);
    m.plugin.Dispose();
}

TEST(MeridashAudio, FramesWithThePKeyHeldRestartTheEngineWithoutFault) {
    Meridash m;
    m.plugin.Load();
    m.Frames(2);
    SetPKey(true);
    m.Frames(5);
    SetPKey(false);
    m.Frames(3);
    m.plugin.Dispose();
    SetPKey(true);  // after Dispose there is no engine: the request waits
    m.Frames(2);
    SetPKey(false);
    m.plugin.Dispose();
    m.plugin.Load();  // the waiting restart reaches the new engine
    m.Frames(3);
    m.plugin.Dispose();
}

TEST(MeridashAudio, ALogThatCannotBeOpenedGivesNoLogAndNoEngineAndFramesStillRun) {
    Meridash m;
    std::filesystem::create_directory(m.folder.path / LogName);
    m.plugin.Load();
    EXPECT_TRUE(std::filesystem::is_directory(m.folder.path / LogName));
    SetPKey(true);
    m.Frames(3);
    SetPKey(false);
    m.Frames(2);
    m.plugin.Dispose();
}

// The unload releases the engine under the loader lock and leaves its voice: destroying the voice
// there waits for Wine's engine thread, which cannot end, and the unload hangs.
TEST(MeridashAudio, UnloadWithoutDisposeReleasesTheEngine) {
    Meridash m;
    m.plugin.Load();
    m.Frames(3);
    FreePluginLibrary(m.plugin);
    EXPECT_TRUE(std::regex_match(m.Log(), SuccessfulLog)) << m.Log();
}

// Wine's engine lives on, with two threads and about 2 MB, for as long as its mastering voice
// does. After a warm-up in which Wine and the C runtime settle their caches, 40 cycles of `cycle`
// must not grow the process's threads or its committed memory. Each cycle's Load must have made
// the engine and its voice, or the count proves nothing.
template <class Cycle>
void ExpectFlatUseOverCycles(const char* cycles, Meridash& m, Cycle&& cycle) {
    constexpr int Cycles = 40;
    constexpr int WarmUpCycles = 5;
    ProcessUse settled;
    for (int k = 1; k <= Cycles; ++k) {
        cycle();
        ASSERT_TRUE(std::regex_match(m.Log(), SuccessfulLog)) << "cycle " << k << ":\n" << m.Log();
        if (k == WarmUpCycles) settled = CurrentProcessUse();
    }
    const ProcessUse end = CurrentProcessUse();
    const auto megabytes = [](const ProcessUse& use) { return static_cast<double>(use.committedBytes) / (1024 * 1024); };
    std::printf("over %d %s: threads %d to %d, committed memory %.1f MB to %.1f MB\n", Cycles - WarmUpCycles, cycles,
                settled.threads, end.threads, megabytes(settled), megabytes(end));
    EXPECT_LE(end.threads, settled.threads + 4);
    EXPECT_LE(megabytes(end), megabytes(settled) + 8);
}

TEST(MeridashAudioReloads, LoadDisposeCyclesLeaveThreadsAndCommittedMemoryFlat) {
    Meridash m;
    ExpectFlatUseOverCycles("reloads", m, [&] {
        m.plugin.Load();
        m.Frames(3);
        m.plugin.Dispose();
    });
}

// A module's Dispose that raises leaves Meridash's engine held; Loads in a row leave it in the
// same state, and each must end the engine before it rather than leave it running.
TEST(MeridashAudioReloads, LoadsWhileAnEngineIsStillHeldLeaveThreadsAndCommittedMemoryFlat) {
    Meridash m;
    ExpectFlatUseOverCycles("Loads without Dispose", m, [&] {
        m.plugin.Load();
        m.Frames(3);
    });
    m.plugin.Dispose();
}

TEST(MeridashAudio, ALoadWhoseCurveDataFailsLeavesTheLogUntouched) {
    Meridash m;
    m.folder.Write(LogName, "older log");
    std::filesystem::remove_all(m.folder.path / L"Notch");
    const HostException e = CatchHostException([&] { m.plugin.Load(); });
    EXPECT_TRUE(e.raised);
    EXPECT_EQ(e.text, "vector too long");
    EXPECT_EQ(m.Log(), "older log");
    m.Frames(3);  // no engine to restart or commit
    m.plugin.Dispose();
}

// The references Meridash takes on the two audio libraries, counted at its imports: the test never
// frees them, because Wine's XAudio2 may still run code of its released engine for a moment.
const wchar_t* const AudioLibraries[] = {L"XAudio2_8.dll", L"MFPlat.DLL"};
int heldReferences[2];

int AudioLibraryIndex(HMODULE library) {
    for (int i = 0; i < 2; ++i)
        if (library != nullptr && library == GetModuleHandleW(AudioLibraries[i])) return i;
    return -1;
}

HMODULE WINAPI CountedLoadLibraryW(LPCWSTR name) {
    const HMODULE library = LoadLibraryW(name);
    if (const int i = AudioLibraryIndex(library); i >= 0) ++heldReferences[i];
    return library;
}

BOOL WINAPI CountedFreeLibrary(HMODULE library) {
    if (const int i = AudioLibraryIndex(library); i >= 0) --heldReferences[i];
    return FreeLibrary(library);
}

// Runs in a process of its own, in which no Meridash has bound the libraries yet.
TEST(MeridashAudioLibraries, LoadsAndDisposesLeaveOneReferenceOfEachLibrary) {
    for (const wchar_t* library : AudioLibraries) ASSERT_EQ(GetModuleHandleW(library), nullptr);
    {
        Meridash m;
        const ImportHook load(m.plugin.module, "kernel32.dll", "LoadLibraryW",
                              reinterpret_cast<void*>(CountedLoadLibraryW));
        const ImportHook free(m.plugin.module, "kernel32.dll", "FreeLibrary",
                              reinterpret_cast<void*>(CountedFreeLibrary));
        ASSERT_TRUE(load && free);
        for (int cycle = 0; cycle < 3; ++cycle) {
            m.plugin.Load();
            m.Frames(2);
            m.plugin.Dispose();
            for (int i = 0; i < 2; ++i) EXPECT_EQ(heldReferences[i], 1) << "cycle " << cycle << ", library " << i;
        }
    }
    // Meridash is gone; the libraries stay loaded by the reference it took for the process.
    for (const wchar_t* library : AudioLibraries) EXPECT_NE(GetModuleHandleW(library), nullptr);
}

// Runs only with the engine library disabled (WINEDLLOVERRIDES="xaudio2_8=d").
TEST(MeridashWithoutEngineLibrary, LogsTheFailedCreationAndFramesRunWithoutEngine) {
    ASSERT_EQ(LoadLibraryW(L"XAudio2_8.dll"), nullptr) << "run with WINEDLLOVERRIDES=xaudio2_8=d";
    Meridash m;
    m.plugin.Load();
    // ERROR_MOD_NOT_FOUND as a result code.
    EXPECT_TRUE(std::regex_match(m.Log(), std::regex(Opening + "XAudio2作成失敗\r\nエラー:0x8007007e\r\n"))) << m.Log();
    SetPKey(true);
    m.Frames(3);
    SetPKey(false);
    m.Frames(1);
    m.plugin.Dispose();
}

}  // namespace
