#include "plugin_library.h"

namespace {

template <class Proc>
void Bind(HMODULE module, const char* name, Proc& proc) {
    proc = reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

bool LoadPluginLibrary(const std::filesystem::path& dll, PluginLibrary& library) {
    library = PluginLibrary{};
    library.module = LoadLibraryW(dll.c_str());
    if (library.module == nullptr) return false;
    HMODULE m = library.module;
    Bind(m, "Load", library.Load);
    Bind(m, "Dispose", library.Dispose);
    Bind(m, "GetPluginVersion", library.GetPluginVersion);
    Bind(m, "SetVehicleSpec", library.SetVehicleSpec);
    Bind(m, "Initialize", library.Initialize);
    Bind(m, "Elapse", library.Elapse);
    Bind(m, "SetPower", library.SetPower);
    Bind(m, "SetBrake", library.SetBrake);
    Bind(m, "SetReverser", library.SetReverser);
    Bind(m, "KeyDown", library.KeyDown);
    Bind(m, "KeyUp", library.KeyUp);
    Bind(m, "HornBlow", library.HornBlow);
    Bind(m, "DoorOpen", library.DoorOpen);
    Bind(m, "DoorClose", library.DoorClose);
    Bind(m, "SetSignal", library.SetSignal);
    Bind(m, "SetBeaconData", library.SetBeaconData);
    return true;
}

void FreePluginLibrary(PluginLibrary& library) {
    if (library.module != nullptr) FreeLibrary(library.module);
    library = PluginLibrary{};
}
