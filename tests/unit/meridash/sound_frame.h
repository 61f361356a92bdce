// Test support: one frame's sound writes, as the frame makes them, into a host-sized array.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "controls_state.h"
#include "sound_slots.h"

// What a detail module might have left in the slots before Meridash writes them.
inline constexpr std::int32_t ModuleSoundValue = 7;

struct SoundFrame {
    std::vector<std::int32_t> sound = std::vector<std::int32_t>(256, ModuleSoundValue);

    std::int32_t operator[](std::int32_t slot) const { return sound[slot]; }
};

inline SoundFrame WriteSoundFrame(ControlsState& controls) {
    SoundFrame frame;
    WriteFirstSoundSlots(controls, frame.sound.data());
    WriteLastSoundSlots(controls, frame.sound.data());
    return frame;
}
