// Meridash's sixteen entry points. Each runs its steps in the order the cab display needs and
// hands its errors to the host through GuardEntry.
#include "cab_state.h"
#include "host_boundary.h"
#include "notch_data.h"
#include "plugin_exports.h"
#include "plugin_folder.h"

namespace {

CabState cab;

Handles RunFrame(const VehicleState& state, std::int32_t* /*panel*/, std::int32_t* /*sound*/) {
    Handles output{};
    StartFrameClock(cab.clock, state.simulationTime);
    EndFrameClock(cab.clock, state.simulationTime);
    return output;
}

}  // namespace

extern "C" {

void Load() {
    GuardEntry([] {
        LoadNotchData(GetNotchData(), pluginFolder / L"Notch\\Notch.txt");
    });
}

void Dispose() {
    GuardEntry([] {});
}

std::int32_t GetPluginVersion() {
    GuardEntry([] {});
    return InterfaceVersion;
}

void SetVehicleSpec(VehicleSpec spec) {
    GuardEntry([&] { cab.emergencyNotch = WrappingAdd(spec.brakeNotches, 1); });
}

void Initialize(std::int32_t) {
    GuardEntry([] {});
}

Handles Elapse(VehicleState state, std::int32_t* panel, std::int32_t* sound) {
    Handles output{};
    GuardEntry([&] { output = RunFrame(state, panel, sound); });
    return output;
}

void SetPower(std::int32_t notch) {
    GuardEntry([&] { SetDriverPower(cab.driver, notch); });
}

void SetBrake(std::int32_t notch) {
    GuardEntry([&] { cab.driver.brake = notch; });
}

void SetReverser(std::int32_t position) {
    GuardEntry([&] { cab.driver.reverser = position; });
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
