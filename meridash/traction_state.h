// The traction model's state: currents, inverter output, pulse mode, line voltage and the two
// display timers.
#pragma once

#include <cstdint>

struct TractionState {
    // Kept from frame to frame.
    std::int32_t latchedPowerNotch = 0;  // held while powering current flows with power at 0 or below
    std::int32_t pulseMode = 0;
    std::int32_t poweringTime = 0;  // length of the present run of powering frames
    std::int32_t brakingTime = 0;   // the same for braking frames
    float peakCurrent = 0.0f;       // highest powering current below speed 36 since doors closed
    float nominalLineVoltage = 0.0f;
    std::int32_t lineVoltage = 0;
    std::int32_t timer500 = 0;
    std::int32_t timer250 = 0;
    std::uint32_t randomValue = 0;  // drawn anew at each timer250 update

    // Computed afresh in every frame.
    float brakeNoLoadCurrent = 0.0f;
    float noLoadCurrent = 0.0f;
    float torqueCurrent = 0.0f;
    float currentMagnitude = 0.0f;
    float adjustedSpeed = 0.0f;
    float outputFrequency = 0.0f;
    float outputVoltage = 0.0f;
    float voltageRatio = 0.0f;
};
