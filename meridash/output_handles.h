// The handles Meridash returns: the chain's brake (as the brake mode left it) with the driver's
// power and reverser in place of the chain's.
#pragma once

#include "controls_state.h"
#include "driver_handles.h"
#include "plugin_interface.h"

inline void SetOutputHandles(const ControlsState& controls, const DriverHandles& driver, Handles& output) {
    // A negative power notch is not sent while a brake is applied.
    output.power = driver.power < 0 && output.brake > 0 ? 0 : driver.power;
    output.reverser = controls.doorsClosed ? driver.reverser : 0;
    output.auxCommand = 0;
}
