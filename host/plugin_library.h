// Windows only: a plug-in DLL loaded the way the simulator loads it, with its sixteen entry points
// bound by name.
#pragma once

#include <windows.h>

#include <filesystem>

#include "plugin_interface.h"

// The library's entry points, with its module handle.
struct PluginLibrary : PluginEntries {
    HMODULE module = nullptr;
};

// False when LoadLibraryW fails.
bool LoadPluginLibrary(const std::filesystem::path& dll, PluginLibrary& library);
void FreePluginLibrary(PluginLibrary& library);
