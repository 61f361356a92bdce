// The 13 sound slots that every frame of Meridash writes, and where each slot's trigger sits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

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
