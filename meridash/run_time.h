// The length of a run of frames in which something holds, counted on the host's clock.
#pragma once

#include <cstdint>

#include "wrapping_int.h"

// The run one frame longer. A step backwards (the host's clock jumped back, to an earlier
// station) starts the run again: counted on from a negative length, every rule that waits for
// the run would wait for the length of the jump.
inline std::int32_t LengthenRun(std::int32_t length, std::int32_t frameDelta) {
    return frameDelta < 0 ? 0 : WrappingAdd(length, frameDelta);
}
