// The key-9 brake mode: while on it raises the brake sent to the host and builds up
// brakeSupplement under electric braking; after it goes off the supplement decays and the
// release phase watches the brake-cylinder pressure to end the mode's sounds.
#pragma once

#include <cstdint>

#include "controls_state.h"
#include "plugin_interface.h"

// Runs on the output just filled from the module chain, before output handles replace its power.
// frameDelta is the previous frame's step: this runs before the frame clock moves on.
void ApplyBrakeMode(ControlsState& controls, const VehicleState& state, std::int32_t emergencyNotch,
                    std::int32_t frameDelta, Handles& output);
