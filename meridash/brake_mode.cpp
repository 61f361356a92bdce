#include "brake_mode.h"

#include "clock_times.h"
#include "wrapping_int.h"
#include "written_sound_slots.h"

namespace {

// Sums of pressure at or beyond this stop the build-up.
constexpr float BuildUpLimit = 320;
constexpr float BuildUpRate = 0.16f;
constexpr float DecayRate = 0.1f;
// Times of the release phase count only once they exceed this.
constexpr std::int32_t ReleaseTimeLimit = 100;

void RaiseBrake(const VehicleState& state, std::int32_t emergencyNotch, Handles& output) {
    if (state.motorCurrent < 0 && output.power >= 0)
        output.brake = WrappingAdd(WrappingAdd(output.brake, emergencyNotch), 1);
    else if (output.brake < 6)
        output.brake = WrappingAdd(emergencyNotch, 1);
}

void BuildUp(ControlsState& controls, const VehicleState& state, float step) {
    const float pressure = state.brakeCylinderPressure;
    // Only the sum before the addition is tested, so one addition may carry it past the limit.
    if (pressure + controls.brakeSupplement < BuildUpLimit) controls.brakeSupplement += step * BuildUpRate;
    // A rise of the real pressure takes the same amount off the supplement.
    if (pressure > controls.prevBrakeCylinderPressure)
        controls.brakeSupplement -= pressure - controls.prevBrakeCylinderPressure;
}

void WatchRelease(ControlsState& controls, const VehicleState& state, std::int32_t frameDelta) {
    const float pressure = state.brakeCylinderPressure;
    const float sum = pressure + controls.brakeSupplement;
    const float prevSum = controls.prevBrakeCylinderPressure + controls.prevBrakeSupplement;
    if (!controls.awaitingPressureFall) {
        if (sum >= prevSum) controls.steadyPressureTime = LengthenRun(controls.steadyPressureTime, frameDelta);
        if (sum > prevSum) controls.risingPressureTime = LengthenRun(controls.risingPressureTime, frameDelta);
    }
    // The times count from the frame after the first fall.
    if (controls.prevBrakeCylinderPressure > pressure) controls.awaitingPressureFall = false;
    if (controls.steadyPressureTime > ReleaseTimeLimit) RequestStop(controls.soundTriggers[SoundIndex(228)]);
    if (controls.risingPressureTime > ReleaseTimeLimit) {
        controls.releasePhase = false;
        RequestPlay(controls.soundTriggers[SoundIndex(229)]);
    }
}

}  // namespace

void ApplyBrakeMode(ControlsState& controls, const VehicleState& state, std::int32_t emergencyNotch,
                    std::int32_t frameDelta, Handles& output) {
    const float step = static_cast<float>(frameDelta);
    if (controls.key9Switch) {
        RaiseBrake(state, emergencyNotch, output);
        // Re-armed in every frame the mode is on.
        controls.releasePhase = true;
        controls.awaitingPressureFall = true;
        controls.steadyPressureTime = 0;
        controls.risingPressureTime = 0;
        if (state.motorCurrent < 0) BuildUp(controls, state, step);
    } else {
        if (controls.releasePhase) WatchRelease(controls, state, frameDelta);
        // A backward jump of the host's clock gives a negative step, which would raise the
        // supplement by a tenth of the jump and hold the brake-cylinder display up for as long.
        if (controls.brakeSupplement > 0 && step > 0) controls.brakeSupplement -= step * DecayRate;
    }
    if (controls.brakeSupplement < 0) controls.brakeSupplement = 0;
    controls.prevBrakeCylinderPressure = state.brakeCylinderPressure;
    controls.prevBrakeSupplement = controls.brakeSupplement;
}
