// Windows test support: the real Stopgauge.dll loaded from a temporary plug-in folder and driven
// through measured stops, and what the folder holds afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_plugin_folder.h"
#include "plugin_library.h"

// "ATS-KV用ブレーキパターン誤差ファイル" in Shift_JIS, then CR LF.
inline const std::string ErrorFileHeaderLine =
    "ATS-KV\x97\x70\x83\x75\x83\x8C\x81\x5B\x83\x4C\x83\x70\x83\x5E\x81\x5B\x83\x93\x8C\xEB\x8D\xB7"
    "\x83\x74\x83\x40\x83\x43\x83\x8B\r\n";

// Shift_JIS header, CR LF: the form an author's editor saves.
inline const char* const PatternFile = "\x91\xAC\x93\x78,\x92\xE2\x8E\x7E\x8B\x97\x97\xA3\r\n0,0\r\n40,80\r\n80,300\r\n";

// One load of the DLL from the folder, as `dll` (a copy of the built Stopgauge.dll under another
// name is a module of its own): fresh process-wide state each time.
struct LoadedStopgauge {
    PluginLibrary dll;
    std::vector<std::int32_t> panel = std::vector<std::int32_t>(256, 0);
    std::vector<std::int32_t> sound = std::vector<std::int32_t>(256, 0);

    explicit LoadedStopgauge(const TempPluginFolder& folder, const std::wstring& name = L"Stopgauge.dll") {
        const std::filesystem::path file = folder.path / name;
        if (!std::filesystem::exists(file)) folder.CopyBuilt(L"Stopgauge.dll", name);
        EXPECT_TRUE(LoadPluginLibrary(file, dll));
    }
    ~LoadedStopgauge() { FreePluginLibrary(dll); }
    LoadedStopgauge(const LoadedStopgauge&) = delete;
    LoadedStopgauge& operator=(const LoadedStopgauge&) = delete;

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

// The names in a folder, sorted.
inline std::vector<std::wstring> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().wstring());
    std::sort(names.begin(), names.end());
    return names;
}
