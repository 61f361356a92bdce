// Windows only: binds the sixteen entry points of a loaded plug-in library by name (null where the
// library lacks one).
#pragma once

#include <windows.h>

#include <type_traits>

#include "plugin_interface.h"

inline void BindPluginEntries(HMODULE library, PluginEntries& entries) {
    ForEachPluginEntry([library, &entries](const char* name, auto member) {
        entries.*member = reinterpret_cast<std::remove_reference_t<decltype(entries.*member)>>(
            reinterpret_cast<void*>(GetProcAddress(library, name)));
    });
}
