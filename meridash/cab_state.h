// Meridash's process-wide cab state, as one plain record a test can build fresh.
#pragma once

#include <cstdint>

#include "controls_state.h"
#include "display_state.h"
#include "driver_handles.h"
#include "frame_clock.h"
#include "traction_state.h"

struct CabState {
    std::int32_t emergencyNotch = 0;  // brakeNotches + 1 once SetVehicleSpec came
    DriverHandles driver;
    FrameClock clock;
    ControlsState controls;
    TractionState traction;
    DisplayState display;
};
