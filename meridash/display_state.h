// The cab display's shown values, refreshed at the traction model's timer updates.
#pragma once

#include <cstdint>

struct DisplayState {
    std::int32_t currentDisplay = 0;
    std::int32_t mainReservoirDisplay = 0;
    std::int32_t brakeCylinderDisplay = 0;  // the key-9 brake supplement included
    std::int32_t speedDisplay = 0;
    float jitteredSpeed = 0.0f;
    bool onePulse = false;      // pulse mode was 1 at the latest timer250 update
    bool regenLimited = false;  // brake current held at the highest notch's limit
    float maxBrakeCurrent = 0.0f;
    float maxBrakeCurrentAt30 = 0.0f;
    std::int32_t blinkTimer = 0;  // time base of the blinking slot
};
