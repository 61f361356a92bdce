// The cab display: shown speed, current, pressures and pulse mode, refreshed at the traction
// model's timer updates, and the panel slots that show them.
#pragma once

#include <cstdint>

#include "cab_inputs.h"
#include "display_state.h"
#include "notch_data.h"
#include "traction_state.h"

// Load's starting values; the brake-current limit at speed 30 is looked up last.
void StartDisplay(DisplayState& d, const NotchData& data);

// Slots 35 to 37, right after the pulse mode.
void WritePulseModeSlots(std::int32_t* panel, std::int32_t pulseMode);

// In the timer500 update, with the random value of the latest timer250 update.
void UpdateTimer500Display(DisplayState& d, const TractionState& t, const CabInputs& in);

// In a frame without timer500 update whose main-reservoir pressure is above 690.
void RefreshMainReservoirDisplay(DisplayState& d, const CabInputs& in);

// In the timer250 update, before its new random value.
void UpdateTimer250Display(DisplayState& d, const TractionState& t, const CabInputs& in, const NotchData& data);

// After the timer250 update, in every frame.
void UpdateJitteredSpeed(DisplayState& d, const TractionState& t, const CabInputs& in);

// Slot 68 from panel slot 3: 0 while slot 3 is 0, a cycle of 1 and 2 while it is 1, else 2.
std::int32_t BlinkValue(DisplayState& d, std::int32_t slot3, std::int32_t frameDelta);

// Every other slot, in the panel's write order.
void WritePanelSlots(DisplayState& d, const TractionState& t, const CabInputs& in, std::int32_t* panel);
