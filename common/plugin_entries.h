// Windows only: binds the sixteen entry points of a loaded plug-in library by name into any record
// that has a member of each name (null where the library lacks it).
#pragma once

#include <windows.h>

template <class Proc>
void BindEntry(HMODULE library, const char* name, Proc& proc) {
    proc = reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

template <class Entries>
void BindPluginEntries(HMODULE library, Entries& entries) {
    BindEntry(library, "Load", entries.Load);
    BindEntry(library, "Dispose", entries.Dispose);
    BindEntry(library, "GetPluginVersion", entries.GetPluginVersion);
    BindEntry(library, "SetVehicleSpec", entries.SetVehicleSpec);
    BindEntry(library, "Initialize", entries.Initialize);
    BindEntry(library, "Elapse", entries.Elapse);
    BindEntry(library, "SetPower", entries.SetPower);
    BindEntry(library, "SetBrake", entries.SetBrake);
    BindEntry(library, "SetReverser", entries.SetReverser);
    BindEntry(library, "KeyDown", entries.KeyDown);
    BindEntry(library, "KeyUp", entries.KeyUp);
    BindEntry(library, "HornBlow", entries.HornBlow);
    BindEntry(library, "DoorOpen", entries.DoorOpen);
    BindEntry(library, "DoorClose", entries.DoorClose);
    BindEntry(library, "SetSignal", entries.SetSignal);
    BindEntry(library, "SetBeaconData", entries.SetBeaconData);
}
