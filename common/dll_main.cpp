// Compiled into each plug-in DLL: records the folder of the DLL's own file at attachment.
#include <windows.h>

#include "module_file.h"
#include "plugin_folder.h"
#include "process_exit.h"

namespace __gnu_cxx {
void __freeres() noexcept;  // libstdc++: frees its emergency pool for exceptions
}

namespace {

// libstdc++, linked into the DLL, allocates a pool for exceptions thrown when memory runs out and
// never frees it, so every load of the DLL would leave it behind in the process. Built before
// every other process-wide object of the DLL, so freed after all of them are destroyed, when no
// exception can come any more.
struct ExceptionPoolRelease {
    ExceptionPoolRelease() {}
    ~ExceptionPoolRelease() { __gnu_cxx::__freeres(); }
};
[[gnu::init_priority(101)]] ExceptionPoolRelease exceptionPoolRelease;

}  // namespace

// Initialised before every other process-wide object of the DLL, so it is freed after all of them:
// their clean-ups at detachment may still use it.
[[gnu::init_priority(101)]] std::filesystem::path pluginFolder;

bool processTerminating = false;

// The C runtime calls this before it runs the clean-ups of the process-wide objects.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        try {
            pluginFolder = FolderOfFile(ModuleFileName(instance));
        } catch (...) {
            // Out of memory while attaching: the folder stays empty, attachment still succeeds.
        }
    }
    if (reason == DLL_PROCESS_DETACH) processTerminating = reserved != nullptr;
    return TRUE;
}
