#include "cab_model.h"

#include "cab_display.h"
#include "clock_times.h"
#include "pulse_mode.h"
#include "traction.h"

void RunCabModel(TractionState& t, DisplayState& d, const CabInputs& in, const NotchData& data,
                 std::int32_t* panel, RandomDraw draw) {
    ComputeCurrents(t, in, data);
    ComputeInverterOutput(t, in);
    UpdatePulseMode(t, in);
    WritePulseModeSlots(panel, t.pulseMode);
    ApplyPeakCurrent(t, in);

    if (Timer500Due(t)) {
        UpdateTimer500Display(d, t, in);
        UpdateLineVoltage(t, in);
    } else {
        if (in.vehicle.mainReservoirPressure > 690.0f) RefreshMainReservoirDisplay(d, in);
        // Whatever the pressure: a timer left negative by a backward jump of the host's clock
        // would hold the shown values for the length of the jump.
        ClearNegativeTimer(t.timer500);
    }

    if (Timer250Due(t)) {
        UpdateTimer250Display(d, t, in, data);
        RenewRandomValue(t, draw());
    } else {
        ClearNegativeTimer(t.timer250);
    }

    UpdateJitteredSpeed(d, t, in);
    WritePanelSlots(d, t, in, panel);
}
