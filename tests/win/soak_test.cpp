// 200 Load/Dispose cycles of the real Meridash.dll on the example train, hosting Stopgauge and a
// no-op module, each cycle with a measured stop: every Dispose takes both modules out of the
// process, Stopgauge's error file is whole after every cycle, and neither the process's handle
// count nor its memory grows.
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "plugin_library.h"
#include "temp_plugin_folder.h"

namespace {

constexpr int Cycles = 200;
constexpr int WarmUpCycles = 20;  // Wine and the C runtime settle their own caches first

// "ATS-KV用ブレーキパターン誤差ファイル" in Shift_JIS, then CR LF.
const std::string Header =
    "ATS-KV\x97\x70\x83\x75\x83\x8C\x81\x5B\x83\x4C\x83\x70\x83\x5E\x81\x5B\x83\x93\x8C\xEB\x8D\xB7"
    "\x83\x74\x83\x40\x83\x43\x83\x8B\r\n";

struct ProcessUse {
    DWORD handles = 0;
    SIZE_T privateBytes = 0;
};

// The entries of the system's handle list (system information class 16).
struct SystemHandleEntry {
    ULONG ownerProcessId;
    UCHAR objectType;
    UCHAR flags;
    USHORT handle;
    void* object;
    ACCESS_MASK access;
};

// Wine 8's GetProcessHandleCount answers 0; the system's handle list counts them there.
DWORD HandleCount() {
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count) && count > 0) return count;
    using QueryProc = LONG(WINAPI*)(ULONG infoClass, void* buffer, ULONG size, ULONG* needed);
    const auto query = reinterpret_cast<QueryProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    std::vector<std::uint8_t> buffer(1 << 20);
    ULONG needed = 0;
    while (query(16, buffer.data(), static_cast<ULONG>(buffer.size()), &needed) != 0) buffer.resize(buffer.size() * 2);
    ULONG entries = 0;
    std::memcpy(&entries, buffer.data(), sizeof entries);
    const auto* entry = reinterpret_cast<const SystemHandleEntry*>(buffer.data() + sizeof(void*));
    for (ULONG k = 0; k < entries; ++k) count += entry[k].ownerProcessId == GetCurrentProcessId() ? 1 : 0;
    return count;
}

ProcessUse Now() {
    ProcessUse use;
    use.handles = HandleCount();
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    use.privateBytes = counters.PagefileUsage;
    return use;
}

// One run of the train: a stop from 80 km/h in exactly the example pattern's distance, so
// Stopgauge records the point (80, 0).
void DriveMeasuredStop(const PluginLibrary& meridash) {
    std::vector<std::int32_t> panel(256), sound(256);
    meridash.SetVehicleSpec(VehicleSpec{7, {}});
    meridash.Initialize(0);
    meridash.SetReverser(1);
    VehicleState state{};
    const auto frame = [&](float speed, double location) {
        state.simulationTime += 100;
        state.speed = speed;
        state.location = location;
        meridash.Elapse(state, panel.data(), sound.data());
    };
    frame(80, 0);
    meridash.KeyDown(3);
    meridash.KeyUp(3);
    for (int k = 1; k < 10; ++k) frame(80.0f - 8.0f * static_cast<float>(k), 29.84 * k);
    frame(0, 298.4);
}

TEST(Soak, LoadDisposeCyclesLeaveNothingBehind) {
    TempPluginFolder folder;
    folder.CopyExampleTrain();
    const std::filesystem::path modules[] = {folder.CopyBuilt(L"Stopgauge.dll"), folder.CopyBuilt(L"noop_module.dll")};
    folder.Write(L"detailmodulesx64.txt", "Stopgauge.dll\r\nnoop_module.dll\r\n");
    PluginLibrary meridash;
    ASSERT_TRUE(LoadPluginLibrary(folder.CopyBuilt(L"Meridash.dll"), meridash));

    ProcessUse settled;
    std::string expected = Header;
    for (int cycle = 1; cycle <= Cycles; ++cycle) {
        meridash.Load();
        for (const auto& module : modules) ASSERT_NE(GetModuleHandleW(module.c_str()), nullptr) << cycle;
        DriveMeasuredStop(meridash);
        meridash.Dispose();
        for (const auto& module : modules) ASSERT_EQ(GetModuleHandleW(module.c_str()), nullptr) << cycle;
        expected += "80,0\r\n";
        ASSERT_EQ(folder.Read(L"AtsKvErrPattern.csv"), expected) << cycle;
        if (cycle == WarmUpCycles) settled = Now();
    }
    const ProcessUse end = Now();
    const double growthPerCycle = (static_cast<double>(end.privateBytes) - static_cast<double>(settled.privateBytes)) /
                                  (Cycles - WarmUpCycles);
    std::printf("handles %lu to %lu, private bytes %.2f KB a cycle\n", settled.handles, end.handles, growthPerCycle / 1024);
    // Wine's loader keeps a fraction of a kilobyte per library load; curves, tables, an engine or a
    // module left behind would cost more.
    EXPECT_LE(growthPerCycle, 1024.0);
    // Wine 8's XAudio2 keeps 3 handles of every engine, even one whose voice was destroyed before
    // its final Release, so handles are counted where the engine library is absent: the
    // soak_without_engine_library test.
    if (GetModuleHandleW(L"XAudio2_8.dll") == nullptr) EXPECT_LE(end.handles, settled.handles);
    FreePluginLibrary(meridash);
}

}  // namespace
