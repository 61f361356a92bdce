// Stopgauge's sixteen entry points; each hands its errors to the host through GuardEntry.
#include "host_boundary.h"
#include "plugin_exports.h"
#include "plugin_folder.h"

extern "C" {

void Load() {
    GuardEntry([] {});
}

void Dispose() {
    GuardEntry([] {});
}

std::int32_t GetPluginVersion() {
    GuardEntry([] {});
    return InterfaceVersion;
}

void SetVehicleSpec(VehicleSpec) {
    GuardEntry([] {});
}

void Initialize(std::int32_t) {
    GuardEntry([] {});
}

Handles Elapse(VehicleState, std::int32_t*, std::int32_t*) {
    Handles output{};
    GuardEntry([] {});
    return output;
}

void SetPower(std::int32_t) {
    GuardEntry([] {});
}

void SetBrake(std::int32_t) {
    GuardEntry([] {});
}

void SetReverser(std::int32_t) {
    GuardEntry([] {});
}

void KeyDown(std::int32_t) {
    GuardEntry([] {});
}

void KeyUp(std::int32_t) {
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
