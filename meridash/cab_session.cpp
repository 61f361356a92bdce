/*
 * Applies load, vehicle-spec and door-close changes to the CabState passed in, keeping no state of
 * its own.
 */
#include "cab_session.h"

#include "cab_display.h"
#include "doors.h"
#include "switch_keys.h"
#include "traction.h"
#include "wrapping_int.h"

void StartCabSession(CabState& cab, const NotchData& data, RandomDraw draw) {
    const std::uint32_t lineVoltageDraw = draw();
    ResetSwitchesAtLoad(cab.controls);
    StartTraction(cab.traction, lineVoltageDraw);
    StartDisplay(cab.display, data);
}

void SetCabVehicleSpec(CabState& cab, std::int32_t brakeNotches) {
    // With 7 service notches the emergency notch is 8.
    cab.emergencyNotch = WrappingAdd(brakeNotches, 1);
}

void CloseCabDoors(CabState& cab) {
    cab.traction.peakCurrent = 0.0f;
    ApplyDoorClose(cab.controls);
}
