// One drive of a plug-in, in the simulator's calling order: Load, SetVehicleSpec,
// GetPluginVersion, Initialize, then frames with the scenario's driver actions between them, then
// Dispose. Each frame's returned handles move the vehicle model. Platform-free: the caller binds
// the entry points and decides how an error that leaves one is caught.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cab_reading.h"
#include "plugin_interface.h"
#include "scenario.h"

// An error that left an entry point: its class name and text.
struct PluginError {
    std::string entryPoint;
    std::string type;
    std::string text;
};

// Runs one call into the named entry point and returns the error that left it, if one did.
using CallGuard =
    std::function<std::optional<PluginError>(const char* entryPoint, const std::function<void()>& call)>;

struct FrameRecord {
    std::int64_t index = 0;
    VehicleState state{};  // as Elapse received it
    Handles handles{};     // as Elapse returned them
    CabReading cab;
    std::vector<SoundCommand> sounds;
    std::vector<ScenarioStep> actions;  // driver actions called since the previous frame
};

struct DriveSink {
    std::function<void(std::string_view call)> entry;  // Load, SetVehicleSpec, ... Dispose, once done
    std::function<void(std::int32_t timeMs, const ScenarioStep& action)> action;
    std::function<void(const FrameRecord& frame)> frame;
};

enum class DriveOutcome {
    Ended,         // the scenario ran to its end, Dispose was called
    PluginRaised,  // an entry point raised; nothing was called after it
    WrongVersion,  // GetPluginVersion did not answer InterfaceVersion; Dispose was called
    TimeLimit,     // the scenario's time limit passed before its end; Dispose was called
    NotAPlugin,    // the library exports no Elapse: nothing was called
};

struct DriveResult {
    DriveOutcome outcome = DriveOutcome::Ended;
    std::optional<PluginError> error;
    std::int32_t version = 0;
    std::int64_t frames = 0;
    std::int32_t endTimeMs = 0;  // simulation time when the drive stopped
};

// A library for which NotAPluginReason gives a reason is not called at all.
DriveResult RunDrive(const Scenario& scenario, const PluginEntries& calls, const CallGuard& guard, const DriveSink& sink);
