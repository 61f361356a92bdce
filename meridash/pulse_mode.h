// The inverter's pulse mode: 1, 2, 3, 7, 11, 15 or 99 while powering, 100 without current, 101,
// 102, 103, 107, 111, 115, 121 or 199 while braking. Each direction has a table of rules applied
// in order, every rule seeing the mode as the rules before it left it; paired thresholds 0.05
// apart give the hysteresis between neighbouring modes.
#pragma once

#include "cab_inputs.h"
#include "traction_state.h"

// Reads the voltage ratio, torque current, latched notch, adjusted speed and the line voltages
// of this frame before their timer500 update.
void UpdatePulseMode(TractionState& t, const CabInputs& in);
