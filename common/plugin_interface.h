// The simulator's ATS plug-in interface: the records that cross it, its constants and the
// signatures of the sixteen entry points. Both plug-ins export these; Meridash also calls them
// in its detail modules.
#pragma once

#include <cstddef>
#include <cstdint>

struct VehicleSpec {
    std::int32_t brakeNotches;   // service notches; brakeNotches + 1 is the emergency position
    std::uint8_t hostData[16];   // read by neither plug-in, handed on unchanged
};

struct VehicleState {
    double location;
    float speed;
    std::int32_t simulationTime;
    float brakeCylinderPressure;
    float mainReservoirPressure;
    std::uint8_t hostData[12];
    float motorCurrent;          // > 0 powering, < 0 braking electrically
};

struct Handles {
    std::int32_t brake;
    std::int32_t power;
    std::int32_t reverser;
    std::int32_t auxCommand;
};

struct BeaconData {
    std::uint8_t hostData[16];
};

static_assert(sizeof(VehicleSpec) == 20 && offsetof(VehicleSpec, brakeNotches) == 0);
static_assert(sizeof(VehicleState) == 40);
static_assert(offsetof(VehicleState, location) == 0 && offsetof(VehicleState, speed) == 8 &&
              offsetof(VehicleState, simulationTime) == 12 &&
              offsetof(VehicleState, brakeCylinderPressure) == 16 &&
              offsetof(VehicleState, mainReservoirPressure) == 20 &&
              offsetof(VehicleState, hostData) == 24 && offsetof(VehicleState, motorCurrent) == 36);
static_assert(sizeof(Handles) == 16 && offsetof(Handles, brake) == 0 && offsetof(Handles, power) == 4 &&
              offsetof(Handles, reverser) == 8 && offsetof(Handles, auxCommand) == 12);
static_assert(sizeof(BeaconData) == 16);

inline constexpr std::int32_t InterfaceVersion = 0x20000;

inline constexpr std::int32_t SoundStop = -10000;
inline constexpr std::int32_t SoundPlayOnce = 1;
inline constexpr std::int32_t SoundUnchanged = 2;

// Entry-point signatures, shared by our exports and the detail-module host.
using LoadProc = void (*)();
using DisposeProc = void (*)();
using GetPluginVersionProc = std::int32_t (*)();
using SetVehicleSpecProc = void (*)(VehicleSpec);
using InitializeProc = void (*)(std::int32_t);
using ElapseProc = Handles (*)(VehicleState, std::int32_t* panel, std::int32_t* sound);
using SetPowerProc = void (*)(std::int32_t);
using SetBrakeProc = void (*)(std::int32_t);
using SetReverserProc = void (*)(std::int32_t);
using KeyDownProc = void (*)(std::int32_t);
using KeyUpProc = void (*)(std::int32_t);
using HornBlowProc = void (*)(std::int32_t);
using DoorOpenProc = void (*)();
using DoorCloseProc = void (*)();
using SetSignalProc = void (*)(std::int32_t);
using SetBeaconDataProc = void (*)(BeaconData);

// The sixteen entry points of one plug-in library, bound by name; null where it lacks one.
struct PluginEntries {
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

// Calls visit(name, member) for each of the sixteen entry members of PluginEntries, in the host's
// order, with its exported name; `member` is the pointer to that member.
template <class Visit>
void ForEachPluginEntry(Visit&& visit) {
    visit("Load", &PluginEntries::Load);
    visit("Dispose", &PluginEntries::Dispose);
    visit("GetPluginVersion", &PluginEntries::GetPluginVersion);
    visit("SetVehicleSpec", &PluginEntries::SetVehicleSpec);
    visit("Initialize", &PluginEntries::Initialize);
    visit("Elapse", &PluginEntries::Elapse);
    visit("SetPower", &PluginEntries::SetPower);
    visit("SetBrake", &PluginEntries::SetBrake);
    visit("SetReverser", &PluginEntries::SetReverser);
    visit("KeyDown", &PluginEntries::KeyDown);
    visit("KeyUp", &PluginEntries::KeyUp);
    visit("HornBlow", &PluginEntries::HornBlow);
    visit("DoorOpen", &PluginEntries::DoorOpen);
    visit("DoorClose", &PluginEntries::DoorClose);
    visit("SetSignal", &PluginEntries::SetSignal);
    visit("SetBeaconData", &PluginEntries::SetBeaconData);
}
