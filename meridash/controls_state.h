// The driver-facing cab state: doors, the four switch keys, the key-9 brake mode and the
// triggers of the 13 sound slots that every frame writes (written_sound_slots.h).
#pragma once

#include <array>
#include <cstdint>

#include "sound_trigger.h"
#include "written_sound_slots.h"

struct ControlsState {
    bool doorsClosed = false;
    bool key5Switch = false, key6Switch = false, key8Switch = false, key9Switch = false;
    bool key5Held = false, key6Held = false, key8Held = false, key9Held = false;

    // Key-9 brake mode.
    float brakeSupplement = 0;  // extra brake-cylinder pressure the display adds; never below 0
    float prevBrakeCylinderPressure = 0;
    float prevBrakeSupplement = 0;
    bool releasePhase = false;          // the mode was on and its release has not ended
    bool awaitingPressureFall = false;  // release: the cylinder pressure has not fallen yet
    std::int32_t steadyPressureTime = 0;
    std::int32_t risingPressureTime = 0;

    std::array<SoundTrigger, WrittenSoundSlots.size()> soundTriggers;  // in the order of WrittenSoundSlots
};
