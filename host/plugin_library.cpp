/*
 * Loads a plug-in DLL and binds its entry points into one record, which is emptied again when the
 * DLL is freed.
 */
#include "plugin_library.h"

#include "plugin_binding.h"

bool LoadPluginLibrary(const std::filesystem::path& dll, PluginLibrary& library) {
    library = PluginLibrary{};
    library.module = LoadLibraryW(dll.c_str());
    if (library.module == nullptr) return false;
    BindPluginEntries(library.module, library);
    return true;
}

void FreePluginLibrary(PluginLibrary& library) {
    if (library.module != nullptr) FreeLibrary(library.module);
    // Drops the pointers into the unloaded module and makes a second call harmless.
    library = PluginLibrary{};
}
