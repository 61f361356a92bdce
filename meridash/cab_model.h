// One frame of the cab model, between the frame clock's start and the sound slots: currents,
// pulse mode, peak current, the two timer updates with their display values, and the panel.
#pragma once

#include <cstdint>

#include "cab_inputs.h"
#include "display_state.h"
#include "notch_data.h"
#include "random_draw.h"
#include "traction_state.h"

// draw is asked once, at a timer250 update. The timers advance later, with AdvanceTimers.
void RunCabModel(TractionState& t, DisplayState& d, const CabInputs& in, const NotchData& data,
                 std::int32_t* panel, RandomDraw draw);
