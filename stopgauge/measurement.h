// The measured stop: key B1 starts it, the forced service brake holds until the train stands,
// and the stop records distance run minus the pattern's stopping distance for the start speed.
#pragma once

#include <cstdint>

#include "plugin_interface.h"
#include "stopgauge_state.h"

inline constexpr std::int32_t MeasureKey = 3;  // ATS key B1

// KeyDown: key B1 starts a measurement from the latest frame, unless one runs already.
void PressKey(StopgaugeState& state, std::int32_t key);

// Initialize: ends a running measurement without recording it.
void CancelMeasurement(StopgaugeState& state);

// One frame. Appends a point to errPattern in the frame that finds the stop; allocates nothing
// otherwise.
Handles ElapseMeasurement(StopgaugeState& state, const VehicleState& vehicle);
