// The driver-facing cab state: doors, the four switch keys, the key-9 brake mode and the
// triggers of the 13 sound slots that every frame writes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "sound_trigger.h"

// The sound slots, in the order a frame writes them: the first nine before the audio
// operation set is drawn, the last four after it.
inline constexpr std::array<std::int32_t, 13> WrittenSoundSlots = {107, 108, 109, 110, 227, 228, 229,
                                                                   223, 224, 95,  96,  97,  98};
inline constexpr std::size_t FirstStageSoundSlots = 9;

// Index of a sound slot's trigger; a slot outside the table does not compile.
consteval std::size_t SoundIndex(std::int32_t slot) {
    for (std::size_t i = 0; i < WrittenSoundSlots.size(); ++i)
        if (WrittenSoundSlots[i] == slot) return i;
    throw std::logic_error("not a sound slot of Meridash");
}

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
