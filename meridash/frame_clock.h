// The frame clock: the time step of every time-based rule of the cab model.
#pragma once

#include <cstdint>

#include "wrapping_int.h"

struct FrameClock {
    std::int32_t frameDelta = 0;
    std::int32_t prevSimulationTime = 0;
};

// Early in the frame: the step since the previous frame (the first frame's step is its time).
inline void StartFrameClock(FrameClock& clock, std::int32_t simulationTime) {
    clock.frameDelta = WrappingSub(simulationTime, clock.prevSimulationTime);
}

// Last in the frame.
inline void EndFrameClock(FrameClock& clock, std::int32_t simulationTime) {
    clock.prevSimulationTime = simulationTime;
}
