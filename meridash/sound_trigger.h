// One sound slot's pending command: requests made between frames, sent by the next frame's write.
#pragma once

#include <cstdint>

#include "plugin_interface.h"

struct SoundTrigger {
    bool play = false;
    bool stop = false;
    bool stopFirst = true;  // the first frame silences the slot before any request goes out
};

// A later request replaces one not yet sent; a repeated one is sent once.
inline void RequestPlay(SoundTrigger& trigger) {
    trigger.play = true;
    trigger.stop = false;
}

inline void RequestStop(SoundTrigger& trigger) {
    trigger.stop = true;
    trigger.play = false;
}

// The command for this frame; consumes what it sends. A request pending at the first frame waits
// for the second.
inline std::int32_t TakeSoundCommand(SoundTrigger& trigger) {
    if (trigger.stopFirst) {
        trigger.stopFirst = false;
        return SoundStop;
    }
    if (trigger.play) {
        trigger.play = false;
        return SoundPlayOnce;
    }
    if (trigger.stop) {
        trigger.stop = false;
        return SoundStop;
    }
    return SoundUnchanged;
}
