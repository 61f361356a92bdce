// The traction model: from the vehicle state to the currents, inverter output, peak current and
// line voltage of a traction inverter, with the clock of the two display timers. Single-precision
// arithmetic in the order written; the pulse mode is in pulse_mode.h.
#pragma once

#include <cstdint>

#include "cab_inputs.h"
#include "notch_data.h"
#include "traction_state.h"

// Load's starting values; draw is the one random value Load takes.
void StartTraction(TractionState& t, std::uint32_t draw);

// No-load, torque and total motor current.
void ComputeCurrents(TractionState& t, const CabInputs& in, const NotchData& data);

// Output frequency and voltage, and their ratio to the line voltage before this frame's update.
void ComputeInverterOutput(TractionState& t, const CabInputs& in);

// Records the powering peak below speed 36 and caps the current at it from 36 on.
void ApplyPeakCurrent(TractionState& t, const CabInputs& in);

inline bool Timer500Due(const TractionState& t) { return t.timer500 >= 500; }
inline bool Timer250Due(const TractionState& t) { return t.timer250 >= 250; }

// The timer500 update after the display's part: nominal line voltage wander, line voltage
// under load, timer wrap.
void UpdateLineVoltage(TractionState& t, const CabInputs& in);

// The timer250 update after the display's part: a new random value, timer wrap.
void RenewRandomValue(TractionState& t, std::uint32_t draw);

// The end of the frame.
void AdvanceTimers(TractionState& t, std::int32_t frameDelta);
