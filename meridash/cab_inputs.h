// What the traction model and the cab display read of a frame besides their own state.
#pragma once

#include <cstdint>

#include "plugin_interface.h"

struct CabInputs {
    VehicleState vehicle;
    Handles output;  // brake and power as the key-9 brake mode and the output step left them
    std::int32_t driverPower = 0;
    std::int32_t driverReverser = 0;
    std::int32_t emergencyNotch = 0;
    std::int32_t frameDelta = 0;
    float brakeSupplement = 0.0f;
    bool key5Switch = false;
    bool key6Switch = false;
};
