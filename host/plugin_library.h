// Windows only: a plug-in DLL loaded the way the simulator loads it, with its sixteen entry points
// bound by name (null where the DLL lacks one).
#pragma once

#include <windows.h>

#include <filesystem>

#include "plugin_interface.h"

struct PluginLibrary {
    HMODULE module = nullptr;
    LoadProc Load = nullptr;
    DisposeProc Dispose = nullptr;
    GetPluginVersionProc GetPluginVersion = nullptr;
    SetVehicleSpecProc SetVehicleSpec = nullptr;
    InitializeProc Initialize = nullptr;
    ElapseProc Elapse = nullptr;
    SetPowerProc SetPower = nullptr;
    SetBrakeProc SetBrake = nullptr;
    SetReverserProc SetReverser = nullptr;
    KeyDownProc KeyDown = nullptr;
    KeyUpProc KeyUp = nullptr;
    HornBlowProc HornBlow = nullptr;
    DoorOpenProc DoorOpen = nullptr;
    DoorCloseProc DoorClose = nullptr;
    SetSignalProc SetSignal = nullptr;
    SetBeaconDataProc SetBeaconData = nullptr;
};

// False when LoadLibraryW fails.
bool LoadPluginLibrary(const std::filesystem::path& dll, PluginLibrary& library);
void FreePluginLibrary(PluginLibrary& library);
