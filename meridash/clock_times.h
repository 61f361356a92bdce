// Times counted on the host's clock. The clock can jump back (to an earlier station); a time
// counted on from there would go negative by the length of the jump, and every rule that waits
// for it would wait as long.
#pragma once

#include <cstdint>

#include "wrapping_int.h"

// A timer that a jump back left negative restarts at 0.
inline void ClearNegativeTimer(std::int32_t& timer) {
    if (timer < 0) timer = 0;
}

// The length of a run of frames in which something holds, one frame longer. A step backwards
// starts the run again.
inline std::int32_t LengthenRun(std::int32_t length, std::int32_t frameDelta) {
    return frameDelta < 0 ? 0 : WrappingAdd(length, frameDelta);
}
