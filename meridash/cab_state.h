// Meridash's process-wide cab state, as one plain record a test can build fresh.
#pragma once

#include <cstdint>

#include "display_state.h"
#include "driver_handles.h"
#include "frame_clock.h"
#include "traction_state.h"

struct CabState {
    std::int32_t emergencyNotch = 0;  // brakeNotches + 1 once SetVehicleSpec came
    DriverHandles driver;
    FrameClock clock;
    TractionState traction;
    DisplayState display;
};
