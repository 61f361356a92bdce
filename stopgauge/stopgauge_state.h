// Stopgauge's process-wide state, as one plain record a test can build fresh.
#pragma once

#include <cstdint>

#include "curve.h"

struct StopgaugeState {
    Curve<double> brakePattern;  // start speed -> the pattern's stopping distance
    Curve<double> errPattern;    // start speed -> measured stopping-distance error
    float lastSpeed = 0;         // speed and location of the latest frame
    double lastLocation = 0;
    float startSpeed = 0;        // speed and location when the measurement started
    double startLocation = 0;
    bool measuring = false;
    std::int32_t driverPower = 0;
    std::int32_t driverBrake = 0;
    std::int32_t driverReverser = 0;
    std::int32_t brakeNotches = 0;  // highest service notch; brakeNotches + 1 is emergency
    // True only while errPattern holds every point of the error file: the last Load read it to
    // its end. Rewriting the file from a partial table would lose the points it did not reach.
    bool errFileComplete = false;
};
