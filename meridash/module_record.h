// One detail module: a further ATS plug-in that Meridash loads, with its entry points bound by
// name (null where the library lacks one) and the handle values the chain last gave it.
#pragma once

#include <cstdint>
#include <vector>

#include "plugin_interface.h"

struct DetailModule : PluginEntries {
    void* moduleHandle = nullptr;  // the library's module handle; never null in a listed record
    std::int32_t lastBrake = 0;
    std::int32_t lastPower = 0;
    std::int32_t lastReverser = 0;
};

// Calls one entry point of every module that has it, in list order. Records are taken by value
// by the entry points, so each module gets its own copy of the caller's record.
template <class Entry, class... Args>
void HandOn(const std::vector<DetailModule>& modules, Entry PluginEntries::*entry, const Args&... args) {
    for (const DetailModule& module : modules) {
        if (module.*entry != nullptr) (module.*entry)(args...);
    }
}
