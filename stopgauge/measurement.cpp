/*
 * Runs one measured stop at a time: each frame stores its speed and location, a key press copies
 * them as the start, and later frames force the brake until the train stands.
 */
#include "measurement.h"

#include "wrapping_int.h"

void PressKey(StopgaugeState& state, std::int32_t key) {
    if (key != MeasureKey || state.measuring) return;
    state.measuring = true;
    state.startSpeed = state.lastSpeed;
    state.startLocation = state.lastLocation;
}

void CancelMeasurement(StopgaugeState& state) { state.measuring = false; }

Handles ElapseMeasurement(StopgaugeState& state, const VehicleState& vehicle) {
    state.lastSpeed = vehicle.speed;
    state.lastLocation = vehicle.location;
    Handles handle{};
    handle.power = state.driverPower;
    handle.reverser = state.driverReverser;
    handle.auxCommand = 0;
    // Emergency passes through to the output; the measurement stays on meanwhile but records
    // nothing.
    const bool emergency = state.driverBrake == WrappingAdd(state.brakeNotches, 1);
    if (state.measuring && !emergency) {
        handle.brake = state.brakeNotches;
        if (vehicle.speed == 0.0f) {  // exactly standing: -0.0 counts, NaN does not
            // Running 105 where the pattern gives 100 records 5, so a positive error means a
            // longer stop.
            const double travelled = vehicle.location - state.startLocation;
            const double pattern = InterpolateCurve(state.startSpeed, state.brakePattern);
            state.errPattern.push_back({state.startSpeed, travelled - pattern});
            state.measuring = false;
        }
    } else {
        handle.brake = state.driverBrake;
    }
    return handle;
}
