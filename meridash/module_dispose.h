// The unloading of the detail modules at Dispose.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "module_record.h"

// The modules that a Dispose took off the list, and how far it got with them. A module's Dispose
// may raise a structured exception that the host catches without unwinding our frames; what that
// Dispose left here is finished by the next Load or Dispose. While it holds modules, the list is
// empty: only Load adds to the list, and Load finishes this first.
struct ModuleUnloading {
    std::vector<DetailModule> modules;
    std::size_t next = 0;        // the module being disposed, or the next one to be
    bool disposeCalled = false;  // modules[next] has had its Dispose call
};

// Disposes and releases the modules from `next` on, each once. A module whose Dispose was called
// and did not return, because it raised, is released without a second call. Each is released
// before the next is touched, and counted as done before its release, so none is released twice.
template <class Release>
void FinishUnloading(ModuleUnloading& unloading, Release&& release) {
    while (unloading.next < unloading.modules.size()) {
        const DetailModule& module = unloading.modules[unloading.next];
        if (!unloading.disposeCalled) {
            unloading.disposeCalled = true;
            if (module.Dispose != nullptr) module.Dispose();
        }
        void* const handle = module.moduleHandle;
        ++unloading.next;
        unloading.disposeCalled = false;
        release(handle);
    }
    unloading.modules.clear();
    unloading.next = 0;
}

// Each module in list order gets its Dispose, when it has one, and is then released before the
// next is touched. The whole list is taken off before the first Dispose runs, so no released
// module stays listed whatever a module's Dispose does. When every Dispose returns, the emptied
// list keeps its capacity.
template <class Release>
void DisposeModules(std::vector<DetailModule>& modules, ModuleUnloading& unloading, Release&& release) {
    FinishUnloading(unloading, release);  // what an abandoned Dispose left
    std::swap(modules, unloading.modules);
    FinishUnloading(unloading, release);
    std::swap(modules, unloading.modules);  // the emptied list gets its storage back
}
