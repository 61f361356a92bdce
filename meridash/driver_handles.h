// The driver's handle positions as the host reports them between frames.
#pragma once

#include <cstdint>

struct DriverHandles {
    std::int32_t power = 0;
    std::int32_t brake = 0;
    std::int32_t reverser = 0;
};

// Takes a notch at or above the stored one, and every notch of 0 or below; a lower positive notch
// is ignored, so the stored notch only rises until the handle returns to 0.
inline void SetDriverPower(DriverHandles& driver, std::int32_t notch) {
    if (notch >= driver.power || notch <= 0) driver.power = notch;
}
