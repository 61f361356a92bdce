// The unloading of the detail modules at Dispose.
#pragma once

#include <vector>

#include "module_record.h"

// Each module in list order gets its Dispose, when it has one, and is then released before the
// next is touched. The list ends empty with its capacity kept.
template <class Release>
void DisposeModules(std::vector<DetailModule>& modules, Release&& release) {
    for (const DetailModule& module : modules) {
        if (module.Dispose != nullptr) module.Dispose();
        release(module.moduleHandle);
    }
    modules.clear();
}
