/*
 * Collects the names of null entry points by walking ForEachPluginEntry, and derives from them why
 * a library cannot be driven.
 */
#include "missing_entry_points.h"

std::vector<std::string> MissingEntryPoints(const PluginEntries& calls) {
    std::vector<std::string> missing;
    ForEachPluginEntry([&](const char* name, auto member) {
        if (calls.*member == nullptr) missing.emplace_back(name);
    });
    return missing;
}

std::optional<std::string> NotAPluginReason(const PluginEntries& calls) {
    const std::vector<std::string> missing = MissingEntryPoints(calls);
    // Must match the number of entries that ForEachPluginEntry visits.
    if (missing.size() == 16) return "it exports none of the sixteen entry points of an ATS plug-in";
    if (calls.Elapse == nullptr) return "it exports no Elapse, the entry point of every frame";
    return std::nullopt;
}
