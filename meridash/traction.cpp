/*
 * Models a traction inverter frame by frame in one TractionState. ComputeCurrents splits the motor
 * current, ComputeInverterOutput takes the torque part and the line voltage for the output voltage
 * and its ratio, and ApplyPeakCurrent may then lower the current magnitude. UpdateLineVoltage
 * feeds ratio and magnitude back into the line voltage, which limits the output voltage of later
 * frames.
 */
#include "traction.h"

#include <cmath>

#include "curve.h"
#include "float_to_int.h"
#include "notch_curves.h"
#include "wrapping_int.h"

void StartTraction(TractionState& t, std::uint32_t draw) {
    // The remainder is 0 to 199, so the start lies between 1400 and 1599: a draw of 1234 gives
    // 1434.
    t.nominalLineVoltage = static_cast<float>(draw % 200 + 1400);
    t.lineVoltage = 0;
    // Both timers start past their limits, so both updates are due at once; the first wrap leaves
    // 5 in each.
    t.timer500 = 505;
    t.timer250 = 255;
    t.peakCurrent = 0.0f;
    t.currentMagnitude = 0.0f;
    t.brakeNoLoadCurrent = 0.0f;
}

void ComputeCurrents(TractionState& t, const CabInputs& in, const NotchData& data) {
    const float motorCurrent = in.vehicle.motorCurrent;
    const float speed = std::fabs(in.vehicle.speed);

    t.brakeNoLoadCurrent = motorCurrent < 0.0f ? InterpolateCurve(speed, data.brakeNoLoadCurve) : 0.0f;

    // When the power output drops to 0 while current still flows, the latch keeps the last
    // powering notch, so the no-load curve below does not change under the decaying current.
    if (in.output.power > 0 || motorCurrent <= 0.0f) t.latchedPowerNotch = in.output.power;

    if (motorCurrent > 0.0f && t.latchedPowerNotch > 0) {
        t.noLoadCurrent = InterpolateCurve(speed, PowerNoLoadCurve(data, t.latchedPowerNotch));
    } else {
        t.noLoadCurrent = 0.0f;
    }

    if (motorCurrent > 0.0f) {
        t.torqueCurrent = motorCurrent - t.noLoadCurrent;
    } else if (motorCurrent < 0.0f) {
        t.noLoadCurrent = t.brakeNoLoadCurrent;
        // The sign is turned so that braking torque current counts as positive: -300 with a
        // no-load current of 80 gives 220.
        t.torqueCurrent = -motorCurrent - t.brakeNoLoadCurrent;
    } else {
        t.noLoadCurrent = 0.0f;
        t.torqueCurrent = 0.0f;
    }
    // The two parts add at right angles: 80 and 60 give a magnitude of 100, not 140.
    const float torqueSquare = t.torqueCurrent * t.torqueCurrent;
    const float noLoadSquare = t.noLoadCurrent * t.noLoadCurrent;
    t.currentMagnitude = std::sqrt(torqueSquare + noLoadSquare);
}

void ComputeInverterOutput(TractionState& t, const CabInputs& in) {
    const float motorCurrent = in.vehicle.motorCurrent;
    const float speed = in.vehicle.speed;

    if (motorCurrent < 0.0f) {
        // Slip grows with the torque current, about 1.69 for 200. Near standstill it can exceed
        // the speed, and the absolute value keeps the frequency from going negative.
        const float slip = t.torqueCurrent * 0.008472891f;
        t.adjustedSpeed = std::fabs(speed - slip);
    } else {
        t.adjustedSpeed = std::fabs(speed);
    }
    t.outputFrequency = t.adjustedSpeed * 1.5250038f;

    if (motorCurrent > 0.0f) {
        // Voltage is proportional to frequency, reaching 1500 at 58 here and 1650 at 73 in
        // braking; 29 gives 750.
        t.outputVoltage = t.outputFrequency / 58.0f * 1500.0f;
    } else if (motorCurrent < 0.0f) {
        t.outputVoltage = t.outputFrequency / 73.0f * 1650.0f;
    } else {
        t.outputVoltage = 0.0f;
    }
    const float lineVoltage = static_cast<float>(t.lineVoltage);
    if (t.outputVoltage > lineVoltage) {
        t.outputVoltage = lineVoltage;
    } else if (t.outputVoltage < 0.0f) {
        t.outputVoltage = 0.0f;
    }
    // Until the first timer500 update there is no line voltage: a ratio of 0 keeps NaN out of
    // the pulse mode and the first line voltage.
    t.voltageRatio = t.lineVoltage == 0 ? 0.0f : t.outputVoltage / lineVoltage;
}

void ApplyPeakCurrent(TractionState& t, const CabInputs& in) {
    const float speed = in.vehicle.speed;
    const bool powering = in.vehicle.motorCurrent > 0.0f;
    if (speed < 36.0f && t.currentMagnitude > t.peakCurrent && powering) t.peakCurrent = t.currentMagnitude;
    // A peak of 0 means that none has been recorded, and the current then stays uncapped. Only the
    // magnitude is cut, not its torque and no-load parts.
    if (speed >= 36.0f && t.currentMagnitude > t.peakCurrent && t.peakCurrent > 0.0f && powering) {
        t.currentMagnitude = t.peakCurrent;
    }
}

void UpdateLineVoltage(TractionState& t, const CabInputs& in) {
    const std::uint32_t q = t.randomValue % 100;
    // Of the 100 remainders, 85 to 99 step up and 0 to 14 step down, 15 each way; the other 70
    // change nothing.
    if (q > 84) {
        t.nominalLineVoltage += 10.0f;
    } else if (q < 15) {
        t.nominalLineVoltage -= 10.0f;
    }
    if (t.nominalLineVoltage > 1620.0f) {
        t.nominalLineVoltage = 1620.0f;
    } else if (t.nominalLineVoltage < 1380.0f) {
        t.nominalLineVoltage = 1380.0f;
    }

    const float motorCurrent = in.vehicle.motorCurrent;
    float v = t.nominalLineVoltage;
    if (motorCurrent > 0.0f) {
        // A ratio of 0.5 and a current of 200 pull a nominal 1500 down to 1400; braking raises it
        // by the same rule.
        const float drop = t.voltageRatio * t.currentMagnitude;
        v = t.nominalLineVoltage - drop;
    } else if (motorCurrent < 0.0f) {
        const float rise = t.voltageRatio * t.currentMagnitude;
        v = t.nominalLineVoltage + rise;
    }
    t.lineVoltage = TruncateToInt32(v);
    // These limits are wider than the nominal 1380 to 1620, which leaves room for the load's
    // effect.
    if (t.lineVoltage > 1700) {
        t.lineVoltage = 1700;
    } else if (t.lineVoltage < 1310) {
        t.lineVoltage = 1310;
    }

    // The remainder keeps the overshoot, so 512 goes on from 12 and the period does not drift.
    t.timer500 %= 500;
}

void RenewRandomValue(TractionState& t, std::uint32_t draw) {
    t.randomValue = draw;
    t.timer250 %= 250;
}

void AdvanceTimers(TractionState& t, std::int32_t frameDelta) {
    t.timer500 = WrappingAdd(t.timer500, frameDelta);
    t.timer250 = WrappingAdd(t.timer250, frameDelta);
}
