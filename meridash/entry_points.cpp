// Meridash's sixteen entry points. Each runs its steps in the order the cab display needs and
// hands its errors to the host through GuardEntry.
#include "cab_state.h"
#include "detail_modules.h"
#include "host_boundary.h"
#include "plugin_exports.h"
#include "plugin_folder.h"

namespace {

CabState cab;

Handles RunFrame(const VehicleState& state, std::int32_t* panel, std::int32_t* sound) {
    Handles output = ElapseModules(DetailModules(), moduleChain, cab.driver, state, panel, sound);
    StartFrameClock(cab.clock, state.simulationTime);
    EndFrameClock(cab.clock, state.simulationTime);
    return output;
}

}  // namespace

extern "C" {

void Load() {
    GuardEntry([] { LoadDetailModules(); });
}

void Dispose() {
    GuardEntry([] { UnloadDetailModules(); });
}

std::int32_t GetPluginVersion() {
    GuardEntry([] { CheckModuleVersions(); });
    return InterfaceVersion;
}

void SetVehicleSpec(VehicleSpec spec) {
    GuardEntry([&] {
        HandOn(DetailModules(), &DetailModule::SetVehicleSpec, spec);
        cab.emergencyNotch = WrappingAdd(spec.brakeNotches, 1);
    });
}

void Initialize(std::int32_t brake) {
    GuardEntry([&] { HandOn(DetailModules(), &DetailModule::Initialize, brake); });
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

void KeyDown(std::int32_t key) {
    GuardEntry([&] { HandOn(DetailModules(), &DetailModule::KeyDown, key); });
}

void KeyUp(std::int32_t key) {
    GuardEntry([&] { HandOn(DetailModules(), &DetailModule::KeyUp, key); });
}

void HornBlow(std::int32_t horn) {
    GuardEntry([&] { HandOn(DetailModules(), &DetailModule::HornBlow, horn); });
}

void DoorOpen() {
    GuardEntry([] { HandOn(DetailModules(), &DetailModule::DoorOpen); });
}

void DoorClose() {
    GuardEntry([] { HandOn(DetailModules(), &DetailModule::DoorClose); });
}

void SetSignal(std::int32_t signal) {
    GuardEntry([&] { HandOn(DetailModules(), &DetailModule::SetSignal, signal); });
}

void SetBeaconData(BeaconData beacon) {
    GuardEntry([&] { HandOn(DetailModules(), &DetailModule::SetBeaconData, beacon); });
}

}  // extern "C"
