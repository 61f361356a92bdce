// The sixteen entry points that each plug-in DLL exports, undecorated (see its .def file).
#pragma once

#include "plugin_interface.h"

extern "C" {
void Load();
void Dispose();
std::int32_t GetPluginVersion();
void SetVehicleSpec(VehicleSpec spec);
void Initialize(std::int32_t brake);
Handles Elapse(VehicleState state, std::int32_t* panel, std::int32_t* sound);
void SetPower(std::int32_t notch);
void SetBrake(std::int32_t notch);
void SetReverser(std::int32_t position);
void KeyDown(std::int32_t key);
void KeyUp(std::int32_t key);
void HornBlow(std::int32_t horn);
void DoorOpen();
void DoorClose();
void SetSignal(std::int32_t signal);
void SetBeaconData(BeaconData beacon);
}
