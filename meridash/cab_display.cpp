/*
 * Turns vehicle and traction readings into the integers shown on the cab panel. The timer
 * functions sample readings into the display state, and WritePanelSlots splits those held values
 * into digits and gauge steps, so a shown number changes only when its sampler runs. StartDisplay
 * must come first because the regeneration check compares against the limit it stores for 30 km/h.
 * UpdateJitteredSpeed feeds both the sampled speed display and a slot written directly from it.
 */
#include "cab_display.h"

#include <algorithm>
#include <cmath>

#include "clock_times.h"
#include "curve.h"
#include "float_to_int.h"
#include "notch_curves.h"
#include "panel_digits.h"
#include "wrapping_int.h"

namespace {

// |v| as the processor's negation gives it: the most negative value stays itself.
std::int32_t WrappingAbs(std::int32_t v) { return v < 0 ? WrappingSub(0, v) : v; }

}  // namespace

void StartDisplay(DisplayState& d, const NotchData& data) {
    d.speedDisplay = 0;
    d.brakeCylinderDisplay = 0;
    d.mainReservoirDisplay = 0;
    d.blinkTimer = 0;
    d.maxBrakeCurrent = 0.0f;
    d.maxBrakeCurrentAt30 = InterpolateCurve(30.0f, HighestBrakeMaxCurrentCurve(data));
}

// For 127 the first two slots get 1 and 12 - 10 = 2. The hundreds slot is not reduced to a single
// digit.
void WritePulseModeSlots(std::int32_t* panel, std::int32_t pulseMode) {
    panel[35] = pulseMode / 100;
    panel[36] = pulseMode / 10 - pulseMode / 100 * 10;
    panel[37] = UnitsDigit(pulseMode);
}

void UpdateTimer500Display(DisplayState& d, const TractionState& t, const CabInputs& in) {
    // Zero current bypasses the jitter, so the display rests at exactly 0.
    if (t.currentMagnitude == 0.0f) {
        d.currentDisplay = 0;
    } else {
        const float jitter = static_cast<float>(t.randomValue % 10);
        const float scaled = t.currentMagnitude * 4.0f;
        // The current is shown at four times its magnitude with the jitter shifted down by 5:
        // magnitude 100 and a remainder of 7 give 402.
        d.currentDisplay = TruncateToInt32(jitter + scaled - 5.0f);
    }
    d.mainReservoirDisplay = TruncateToInt32(in.vehicle.mainReservoirPressure);
    // The supplement built up by the key-9 brake mode counts as pressure here, so the gauge can
    // read above the real cylinder pressure.
    d.brakeCylinderDisplay = TruncateToInt32(in.vehicle.brakeCylinderPressure + in.brakeSupplement);
}

void RefreshMainReservoirDisplay(DisplayState& d, const CabInputs& in) {
    d.mainReservoirDisplay = TruncateToInt32(in.vehicle.mainReservoirPressure);
}

void UpdateTimer250Display(DisplayState& d, const TractionState& t, const CabInputs& in, const NotchData& data) {
    // Truncation comes before the sign is dropped, so -45.7 shows as 45.
    d.speedDisplay = WrappingAbs(TruncateToInt32(d.jitteredSpeed));
    d.onePulse = t.pulseMode == 1;
    d.maxBrakeCurrent = InterpolateCurve(std::fabs(in.vehicle.speed), HighestBrakeMaxCurrentCurve(data));

    const std::int32_t b = in.output.brake;
    const float m = d.maxBrakeCurrent;
    const float motorCurrent = in.vehicle.motorCurrent;
    const bool braking = b > 0 && b != in.emergencyNotch && in.driverReverser != 0;
    // Braking current is negative, so a sum near zero means it has reached the limit: -299.5 A
    // against 300 leaves 0.5. The limit must also lie more than 1 below its value at 30 km/h.
    const bool atLimit = m < d.maxBrakeCurrentAt30 - 1.0f && std::fabs(motorCurrent + m) < 1.0f;
    // Once set, the flag survives the current moving away from the limit. It drops when the
    // current turns positive, the brake is released or put in the emergency notch, or the reverser
    // is centred.
    const bool held = d.regenLimited && motorCurrent <= 0.0f;
    d.regenLimited = braking && (atLimit || held);
}

void UpdateJitteredSpeed(DisplayState& d, const TractionState& t, const CabInputs& in) {
    const float jitter = static_cast<float>(t.randomValue % 140);
    const float scaled = in.vehicle.speed * 1000.0f;
    // Jitter is added in thousandths of a km/h: 45.25 with a remainder of 100 becomes 45.35.
    d.jitteredSpeed = (jitter + scaled) / 1000.0f;
}

// Slot value 0 resets the blink and 1 alternates between 1 and 2 over about a second; other values
// give a steady 2. Each call can advance the timer, so call it once per frame.
std::int32_t BlinkValue(DisplayState& d, std::int32_t slot3, std::int32_t frameDelta) {
    // Left negative, the timer would hold the slot at 1 for the length of the jump.
    ClearNegativeTimer(d.blinkTimer);
    if (slot3 == 0) {
        d.blinkTimer = 0;
        return 0;
    }
    if (slot3 == 1 && d.blinkTimer <= 999) {
        // The value is chosen before the timer advances, so a blink starting from 0 always opens
        // with 1.
        const std::int32_t value = d.blinkTimer <= 500 ? 1 : 2;
        d.blinkTimer = WrappingAdd(d.blinkTimer, frameDelta);
        return value;
    }
    // Keeps the overshoot for the next cycle: 990 plus a 20 ms frame makes 1010, and the next call
    // returns 2 and leaves 10.
    d.blinkTimer %= 1000;
    return 2;
}

void WritePanelSlots(DisplayState& d, const TractionState& t, const CabInputs& in, std::int32_t* panel) {
    const std::int32_t brakeCylinder = d.brakeCylinderDisplay;
    panel[122] = HundredsDigit(brakeCylinder);
    panel[123] = TensDigit(brakeCylinder);
    // Gauge steps of 100 and 20 kPa: 345 gives 3 here and 45 / 20 = 2 in the next slot.
    panel[124] = std::min(brakeCylinder / 100, 7);
    panel[125] = brakeCylinder % 100 / 20;

    const std::int32_t mainReservoir = d.mainReservoirDisplay;
    panel[126] = HundredsDigit(mainReservoir);
    panel[127] = TensDigit(mainReservoir);
    // The coarse step starts at 500 kPa and tops out at 900: 780 gives 7 - 4 = 3, with 8 as the
    // fine step.
    panel[128] = std::clamp(mainReservoir / 100 - 4, 0, 5);
    panel[129] = mainReservoir % 100 / 10;

    // One less than the whole speed: 45.35 gives 44, and anything under 1 km/h gives -1.
    panel[50] = WrappingSub(TruncateToInt32(std::fabs(d.jitteredSpeed)), 1);

    panel[23] = HundredsDigit(d.speedDisplay);
    panel[24] = TensDigit(d.speedDisplay);
    panel[26] = d.currentDisplay;
    panel[25] = UnitsDigit(d.speedDisplay);
    panel[142] = HundredsDigit(d.currentDisplay);
    panel[143] = TensDigit(d.currentDisplay);
    panel[144] = UnitsDigit(d.currentDisplay);

    panel[227] = ThousandsDigit(t.lineVoltage);
    panel[228] = HundredsDigit(t.lineVoltage);
    panel[229] = TensDigit(t.lineVoltage);
    panel[232] = t.lineVoltage;

    panel[42] = 1;
    panel[237] = 0;
    panel[41] = d.onePulse || d.regenLimited ? 1 : 0;
    panel[43] = 1;
    // Slot 3 is read from the same array, so it must already hold this frame's value.
    panel[68] = BlinkValue(d, panel[3], in.frameDelta);
    // Key 6 selects which of the two slots lights while key 5 is on; with key 5 off both are 0.
    panel[135] = in.key5Switch && !in.key6Switch ? 1 : 0;
    panel[136] = in.key5Switch && in.key6Switch ? 1 : 0;
}
