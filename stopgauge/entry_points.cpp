// Stopgauge's sixteen entry points; each hands its errors to the host through GuardEntry.
#include <string>

#include "host_boundary.h"
#include "measurement.h"
#include "plugin_exports.h"
#include "plugin_folder.h"
#include "replace_file.h"
#include "tables.h"

namespace {

// The one state behind all the entry points: the setters store the driver's handles here, and
// Elapse works from whatever was stored last.
StopgaugeState state;

}  // namespace

extern "C" {

void Load() {
    GuardEntry([] { LoadTables(state, pluginFolder); });
}

void Dispose() {
    GuardEntry([] {
        // The file is touched only when PrepareErrorFile returns true, with the content it has
        // filled in.
        std::string content;
        // A failed replacement leaves the old file; the points stay in memory, nothing is reported.
        if (PrepareErrorFile(state, content)) ReplaceFileContent(pluginFolder / ErrorFileName, content);
    });
}

std::int32_t GetPluginVersion() {
    GuardEntry([] {});
    return InterfaceVersion;
}

void SetVehicleSpec(VehicleSpec spec) {
    // Measurement uses this count as the forced brake notch, and one above it as emergency.
    GuardEntry([&] { state.brakeNotches = spec.brakeNotches; });
}

void Initialize(std::int32_t) {
    // Points already recorded stay in the state; only the running measurement is dropped.
    GuardEntry([] { CancelMeasurement(state); });
}

Handles Elapse(VehicleState vehicle, std::int32_t*, std::int32_t*) {
    // Initialised outside the guard, so an error before the assignment cannot leave it
    // indeterminate.
    Handles output{};
    GuardEntry([&] { output = ElapseMeasurement(state, vehicle); });
    return output;
}

void SetPower(std::int32_t notch) {
    GuardEntry([&] { state.driverPower = notch; });
}

void SetBrake(std::int32_t notch) {
    GuardEntry([&] { state.driverBrake = notch; });
}

void SetReverser(std::int32_t position) {
    GuardEntry([&] { state.driverReverser = position; });
}

void KeyDown(std::int32_t key) {
    GuardEntry([&] { PressKey(state, key); });
}

void KeyUp(std::int32_t) {
    // A release does not end a measurement, so the key need not be held.
    GuardEntry([] {});
}

void HornBlow(std::int32_t) {
    GuardEntry([] {});
}

void DoorOpen() {
    GuardEntry([] {});
}

void DoorClose() {
    GuardEntry([] {});
}

void SetSignal(std::int32_t) {
    GuardEntry([] {});
}

void SetBeaconData(BeaconData) {
    GuardEntry([] {});
}

}  // extern "C"
