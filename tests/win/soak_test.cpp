// 200 Load/Dispose cycles of the real Meridash.dll on the example train, hosting Stopgauge and a
// no-op module, each cycle with a measured stop: every Dispose takes both modules out of the
// process, Stopgauge's error file is whole after every cycle, and neither the process's handle
// count nor its memory grows.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "loaded_stopgauge.h"
#include "plugin_library.h"
#include "process_use.h"
#include "temp_plugin_folder.h"

namespace {

constexpr int Cycles = 200;
constexpr int WarmUpCycles = 20;  // Wine and the C runtime settle their own caches first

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
    std::string expected = ErrorFileHeaderLine;
    for (int cycle = 1; cycle <= Cycles; ++cycle) {
        meridash.Load();
        for (const auto& module : modules) ASSERT_NE(GetModuleHandleW(module.c_str()), nullptr) << cycle;
        DriveMeasuredStop(meridash);
        meridash.Dispose();
        for (const auto& module : modules) ASSERT_EQ(GetModuleHandleW(module.c_str()), nullptr) << cycle;
        expected += "80,0\r\n";
        ASSERT_EQ(folder.Read(L"AtsKvErrPattern.csv"), expected) << cycle;
        if (cycle == WarmUpCycles) settled = CurrentProcessUse();
    }
    const ProcessUse end = CurrentProcessUse();
    const double growthPerCycle = (static_cast<double>(end.committedBytes) - static_cast<double>(settled.committedBytes)) /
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
