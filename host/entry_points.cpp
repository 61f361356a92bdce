/*
 * Lists the entry points that are null and decides from that list whether a library can be driven.
 * Lacking some of them is acceptable as long as Elapse is there.
 */
#include "entry_points.h"

#include <utility>

std::vector<std::string> MissingEntryPoints(const PluginEntries& c) {
    // The order here is the order of the returned names.
    const std::pair<const char*, bool> procs[] = {
        {"Load", c.Load != nullptr},
        {"Dispose", c.Dispose != nullptr},
        {"GetPluginVersion", c.GetPluginVersion != nullptr},
        {"SetVehicleSpec", c.SetVehicleSpec != nullptr},
        {"Initialize", c.Initialize != nullptr},
        {"Elapse", c.Elapse != nullptr},
        {"SetPower", c.SetPower != nullptr},
        {"SetBrake", c.SetBrake != nullptr},
        {"SetReverser", c.SetReverser != nullptr},
        {"KeyDown", c.KeyDown != nullptr},
        {"KeyUp", c.KeyUp != nullptr},
        {"HornBlow", c.HornBlow != nullptr},
        {"DoorOpen", c.DoorOpen != nullptr},
        {"DoorClose", c.DoorClose != nullptr},
        {"SetSignal", c.SetSignal != nullptr},
        {"SetBeaconData", c.SetBeaconData != nullptr},
    };
    std::vector<std::string> missing;
    for (const auto& [name, bound] : procs) {
        if (!bound) missing.emplace_back(name);
    }
    return missing;
}

std::optional<std::string> NotAPluginReason(const PluginEntries& calls) {
    const std::vector<std::string> missing = MissingEntryPoints(calls);
    // The number must equal the length of the table in MissingEntryPoints. This test comes first
    // because a library without any entry point also lacks Elapse and would otherwise get the
    // narrower reason.
    if (missing.size() == 16) return "it exports none of the sixteen entry points of an ATS plug-in";
    if (calls.Elapse == nullptr) return "it exports no Elapse, the entry point of every frame";
    return std::nullopt;
}
