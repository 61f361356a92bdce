// Windows only: binds the sixteen entry points of a loaded plug-in library by name into any record
// that has a member of each name (null where the library lacks it).
#pragma once

#include <windows.h>

#include <type_traits>

#include "plugin_interface.h"

template <class Entries>
void BindPluginEntries(HMODULE library, Entries& entries) {
    ForEachPluginEntry(entries, [library](const char* name, auto& proc) {
        proc = reinterpret_cast<std::remove_reference_t<decltype(proc)>>(
            reinterpret_cast<void*>(GetProcAddress(library, name)));
    });
}
