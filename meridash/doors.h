// The doors: they gate the reverser output and request their sounds.
#pragma once

#include "controls_state.h"
#include "written_sound_slots.h"

inline void ApplyDoorOpen(ControlsState& controls) {
    controls.doorsClosed = false;
    RequestPlay(controls.soundTriggers[SoundIndex(96)]);
}

inline void ApplyDoorClose(ControlsState& controls) {
    controls.doorsClosed = true;
    RequestPlay(controls.soundTriggers[SoundIndex(95)]);
}
