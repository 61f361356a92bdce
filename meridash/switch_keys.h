// The four switch keys: each press toggles its switch once until the key is released, and
// requests the switch's sounds.
#pragma once

#include <cstdint>

#include "controls_state.h"

// Keys 5 and 6 are ignored while Shift is down; keys 8 and 9 do not look at it. An ignored
// press changes nothing, not even the held flag. Other keys do nothing.
void ApplySwitchKeyDown(ControlsState& controls, std::int32_t key, bool shiftDown);

void ApplySwitchKeyUp(ControlsState& controls, std::int32_t key);

// At each Load only the switches of keys 5, 6 and 8 start off; key 9's mode, the held flags and
// the doors keep their state.
void ResetSwitchesAtLoad(ControlsState& controls);
