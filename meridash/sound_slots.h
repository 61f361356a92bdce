// Every frame writes all 13 sound slots over whatever the detail modules wrote, in two stages
// around the drawing of the audio operation set.
#pragma once

#include <cstdint>

#include "controls_state.h"

// Slots 107, 108, 109, 110, 227, 228, 229, 223, 224.
void WriteFirstSoundSlots(ControlsState& controls, std::int32_t* sound);

// Slots 95, 96, 97, 98.
void WriteLastSoundSlots(ControlsState& controls, std::int32_t* sound);
