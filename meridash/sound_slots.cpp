/*
 * Sends the pending sound commands to the panel's sound array in two stages that split one slot
 * table at FirstStageSoundSlots.
 */
#include "sound_slots.h"

#include "written_sound_slots.h"

namespace {

void WriteSlots(ControlsState& controls, std::int32_t* sound, std::size_t first, std::size_t end) {
    // Trigger i belongs to the slot at table index i. Taking a command consumes it, so a second
    // write in the same frame would lose it.
    for (std::size_t i = first; i < end; ++i) sound[WrittenSoundSlots[i]] = TakeSoundCommand(controls.soundTriggers[i]);
}

}  // namespace

void WriteFirstSoundSlots(ControlsState& controls, std::int32_t* sound) {
    WriteSlots(controls, sound, 0, FirstStageSoundSlots);
}

void WriteLastSoundSlots(ControlsState& controls, std::int32_t* sound) {
    WriteSlots(controls, sound, FirstStageSoundSlots, WrittenSoundSlots.size());
}
