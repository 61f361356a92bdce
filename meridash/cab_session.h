// The cab's own steps of Meridash's entry points, after each has handed its call on to the detail
// modules. The DLL's entry points and the native test drivers both call these, so the order of
// the steps is written once.
#pragma once

#include <cstdint>

#include "cab_state.h"
#include "notch_data.h"
#include "random_draw.h"

// Load's last step: the cab model's starting values. The random draw comes before all of them, so
// a failing random source leaves every one unset.
void StartCabSession(CabState& cab, const NotchData& data, RandomDraw draw);

// SetVehicleSpec: the emergency brake notch follows the service notches.
void SetCabVehicleSpec(CabState& cab, std::int32_t brakeNotches);

// DoorClose: the peak current starts again, the doors close with their sound.
void CloseCabDoors(CabState& cab);
