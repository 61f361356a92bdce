// Compiled into each plug-in DLL: records the folder of the DLL's own file at attachment.
#include <windows.h>

#include "module_file.h"
#include "plugin_folder.h"

// Initialised before every other process-wide object of the DLL, so it is freed after all of them:
// their clean-ups at detachment may still use it.
[[gnu::init_priority(101)]] std::filesystem::path pluginFolder;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        try {
            pluginFolder = FolderOfFile(ModuleFileName(instance));
        } catch (...) {
            // Out of memory while attaching: the folder stays empty, attachment still succeeds.
        }
    }
    return TRUE;
}
