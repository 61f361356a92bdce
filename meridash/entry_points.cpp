// Meridash's sixteen entry points. Each runs its steps in the order the cab display needs and
// hands its errors to the host through GuardEntry; those that call into the detail modules do so
// through GuardModuleEntry, which also refuses a module's call back into them.
#include <windows.h>

#include <random>

#include "audio_engine.h"
#include "cab_frame.h"
#include "cab_session.h"
#include "cab_state.h"
#include "doors.h"
#include "entry_guard.h"
#include "host_boundary.h"
#include "module_chain.h"
#include "module_list.h"
#include "notch_data.h"
#include "plugin_exports.h"
#include "plugin_folder.h"
#include "process_exit.h"
#include "switch_keys.h"
#include "xaudio2_binding.h"

namespace {

CabState cab;
AudioState audio;
std::random_device randomSource;  // never seeded: line-voltage wander and display jitter

// Releases an engine still held when the library is freed without a Dispose. It is built after
// pluginFolder (initialised first, see dll_main.cpp), so it runs before that is freed. Not at
// process termination: the engine's release waits on the engine's own thread, which is gone.
struct AudioReleaseAtDetachment {
    ~AudioReleaseAtDetachment() {
        if (!processTerminating) ReleaseAudioEngine(audio, XAudio2Platform);
    }
} audioReleaseAtDetachment;

bool PKeyDown() { return (GetKeyState(0x50) & 0x80) != 0; }

// Read at the call, as the calling thread sees the keyboard.
bool ShiftDown() { return (GetKeyState(VK_SHIFT) & 0x80) != 0; }

Handles RunFrame(const VehicleState& state, std::int32_t* panel, std::int32_t* sound) {
    RestartAudioEngine(audio, XAudio2Platform, PKeyDown());
    std::vector<DetailModule>& modules = DetailModules();
    return RunCabFrame(cab, audio, XAudio2Platform, modules, moduleChain, GetNotchData(), state, panel, sound,
                       randomSource);
}

}  // namespace

extern "C" {

void Load() {
    GuardModuleEntry("Load", [] {
        ClearChainedHandles(moduleChain);
        LoadDetailModules();
        LoadNotchData(GetNotchData(), pluginFolder / L"Notch\\Notch.txt");
        StartAudioEngine(audio, XAudio2Platform, pluginFolder);
        StartCabSession(cab, GetNotchData(), randomSource);
    });
}

void Dispose() {
    GuardModuleEntry("Dispose", EntryKind::Dispose, [] {
        UnloadDetailModules();
        DisposeAudioEngine(audio, XAudio2Platform);
    });
}

std::int32_t GetPluginVersion() {
    GuardModuleEntry("GetPluginVersion", [] { CheckModuleVersions(); });
    return InterfaceVersion;
}

void SetVehicleSpec(VehicleSpec spec) {
    GuardModuleEntry("SetVehicleSpec", [&] {
        HandOn(DetailModules(), &DetailModule::SetVehicleSpec, spec);
        SetCabVehicleSpec(cab, spec.brakeNotches);
    });
}

void Initialize(std::int32_t brake) {
    GuardModuleEntry("Initialize", [&] { HandOn(DetailModules(), &DetailModule::Initialize, brake); });
}

Handles Elapse(VehicleState state, std::int32_t* panel, std::int32_t* sound) {
    Handles output{};
    GuardModuleEntry("Elapse", [&] { output = RunFrame(state, panel, sound); });
    return output;
}

void SetPower(std::int32_t notch) {
    GuardEntry([&] { SetDriverPower(cab.driver, notch); });
}

void SetBrake(std::int32_t notch) {
    GuardEntry([&] { cab.driver.brake = notch; });
}

void SetReverser(std::int32_t position) {
    GuardEntry([&] { cab.driver.reverser = position; });
}

void KeyDown(std::int32_t key) {
    GuardModuleEntry("KeyDown", [&] {
        HandOn(DetailModules(), &DetailModule::KeyDown, key);
        ApplySwitchKeyDown(cab.controls, key, ShiftDown());
    });
}

void KeyUp(std::int32_t key) {
    GuardModuleEntry("KeyUp", [&] {
        HandOn(DetailModules(), &DetailModule::KeyUp, key);
        ApplySwitchKeyUp(cab.controls, key);
    });
}

void HornBlow(std::int32_t horn) {
    GuardModuleEntry("HornBlow", [&] { HandOn(DetailModules(), &DetailModule::HornBlow, horn); });
}

void DoorOpen() {
    GuardModuleEntry("DoorOpen", [] {
        HandOn(DetailModules(), &DetailModule::DoorOpen);
        ApplyDoorOpen(cab.controls);
    });
}

void DoorClose() {
    GuardModuleEntry("DoorClose", [] {
        HandOn(DetailModules(), &DetailModule::DoorClose);
        CloseCabDoors(cab);
    });
}

void SetSignal(std::int32_t signal) {
    GuardModuleEntry("SetSignal", [&] { HandOn(DetailModules(), &DetailModule::SetSignal, signal); });
}

void SetBeaconData(BeaconData beacon) {
    GuardModuleEntry("SetBeaconData", [&] { HandOn(DetailModules(), &DetailModule::SetBeaconData, beacon); });
}

}  // extern "C"
